#include "members/member_rows.h"

#include "members/member_values.h"
#include "platform/db/sql_writer.h"

namespace lanteva::members {

bool delete_member_row(db::Database& database, const Variant& member) {
  const std::optional<std::int32_t> id = member_id_of(member);
  return id && db::delete_rows(database, "j_user", db::equal_to("j_id", *id)) > 0;
}

}  // namespace lanteva::members
