// The two-level product categories of j_psort: adding either level with
// its uniqueness rule, deleting, and reading the tree.
#pragma once

#include "platform/db/database.h"
#include "platform/db/paged_query.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lanteva::shop {

struct Category {
  std::int32_t id = 0;
  std::string name;
};

// A first-level name wins; a second-level add needs both its name and its
// parent. Returns the refusal script when the name is taken, else "" (also
// when there was nothing to add).
std::string add_category(db::Database& database, const std::string& first_level_name,
                         const std::string& parent, const std::string& second_level_name);

void delete_category(db::Database& database, std::int32_t id);
// The first-level category of this name and every category under it.
void delete_first_level_category(db::Database& database, const std::string& name);

// First-level categories, newest first.
std::vector<Category> first_level_categories(db::Database& database);
// The same read, to send beside a page's other reads, and its rows as categories.
db::Statement first_level_categories_read();
std::vector<Category> first_level_categories(db::RecordSet rows);
// The second-level categories under a first-level name, newest first.
std::vector<Category> second_level_categories(db::Database& database, const std::string& parent);

}  // namespace lanteva::shop
