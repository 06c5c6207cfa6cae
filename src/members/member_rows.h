// Deleting a member's row by the id a request names.
#pragma once

#include "platform/db/database.h"
#include "platform/variant.h"

namespace lanteva::members {

// The row alone: its picture files and the rows of other tables that name
// the member stay. False when no row has that id (or it is no whole number).
bool delete_member_row(db::Database& database, const Variant& member);

}  // namespace lanteva::members
