/*
 * Deletes a member's row by its parsed id; an id that does not parse never reaches the database.
 */
#include "members/member_rows.h"

#include "frame/ids.h"
#include "platform/db/sql_writer.h"

namespace lanteva::members {

bool delete_member_row(db::Database& database, const Variant& member) {
  const std::optional<std::int32_t> id = frame::parse_id(member);
  return id && db::delete_rows(database, "j_user", db::equal_to("j_id", *id)) > 0;
}

}  // namespace lanteva::members
