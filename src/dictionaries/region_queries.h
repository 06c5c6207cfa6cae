// The region entries of j_addr as the region menus read them. Regions are
// matched by name: a city names its province, a district its city.
#pragma once

#include "platform/db/database.h"

#include <string>
#include <string_view>
#include <vector>

namespace lanteva::dictionaries {

// The city names stored under a province, newest first. An empty province
// asks for cities with no province, which the page never stores.
std::vector<std::string> cities_of_province(db::Database& database, std::string_view province);

}  // namespace lanteva::dictionaries
