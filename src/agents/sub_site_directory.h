// The sub-site directory's choice of rows: by province, city and district,
// by a search over region, prefix and contacts, or every sub-site with a
// city and district; newest first.
#pragma once

#include "frame/list_kit.h"
#include "platform/db/database.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lanteva::agents {

struct DirectoryFilter {
  std::string sheng, cty, addr, soso;
};

// The sub-sites the filter chooses, `page_size` a page: the rows and total
// of the list; the page that shows it adds its row writer and pager.
frame::ListDeclaration sub_sites_list(const DirectoryFilter& filter, std::int32_t page_size);

// The district names stored under a city, newest first.
std::vector<std::string> districts_of_city(db::Database& database, const std::string& city);

}  // namespace lanteva::agents
