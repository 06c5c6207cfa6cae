// The item actions that need no wizard: delete, enable and clone.
#pragma once

#include "platform/db/database.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace lanteva::collection {

// Both in one transaction: all the items go, or none.
void delete_items(db::Database& database, const std::vector<std::int32_t>& ids);

void enable_item(db::Database& database, std::int32_t id);

// A new row with every setting of the item and now as its last run; false
// when no item has the id.
bool clone_item(db::Database& database, std::int32_t id);

}  // namespace lanteva::collection
