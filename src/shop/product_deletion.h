// Removing a product: the one way a product leaves the shop, used by the
// product list, the picture gallery and the deletion of an agent.
#pragma once

#include "platform/db/database.h"
#include "platform/host/server_utility.h"

#include <cstdint>
#include <string_view>

namespace lanteva::shop {

// The shop's picture folder, as a site address.
inline constexpr std::string_view picture_folder = "/vemo/shop/pic/";

// Deletes the row of j_product with this id, then, once that has
// committed, the files its pic names in the picture folder. Returns whether
// a row went; a concurrent deletion of the same product finds none and
// touches no file. A stored name that is not a bare file name (see below)
// leaves its file alone; so does a file that is missing or read-only (the
// deletion is not forced).
bool delete_product(db::Database& database, const host::ServerUtility& server, std::int32_t id);

// Whether a stored picture name may name a file of the picture folder: not
// empty, not ".", and holding no "/", "\", NUL or "..".
bool is_bare_file_name(std::string_view name);

}  // namespace lanteva::shop
