// Channel rights of a back-office account (j_admin.lmid): empty, Null or
// blanks mean every channel, "no" none, otherwise channel ids joined by ",".
// The staff accounts page calls these for its actions "lmedit" and "lmsave"
// and for the rights cell of its list.
#pragma once

#include "frame/html.h"
#include "platform/db/database.h"
#include "platform/variant.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lanteva::settings {

// The rights cell of the account list.
void write_rights_summary(frame::Html& out, db::Database& database, const Variant& rights);

// The rights form of one account; account names it (nullopt: no account),
// id_as_received goes back into the form's address.
void write_rights_form(frame::Html& out, db::Database& database, std::optional<std::int32_t> account,
                       std::string_view id_as_received);

// Stores the ticked channels as posted ("1, 5, 12") on the account, or "no"
// when none; an account that does not exist gets nothing.
void store_rights(db::Database& database, std::int32_t account, const Variant& ticked);

}  // namespace lanteva::settings
