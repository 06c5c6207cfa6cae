#include "members/member_rows.h"

#include "members/member_values.h"

namespace lanteva::members {

bool delete_member_row(db::Database& database, const Variant& member) {
  const std::optional<std::int32_t> id = member_id_of(member);
  return id && database.execute("DELETE FROM j_user WHERE j_id = ?", {*id}) > 0;
}

}  // namespace lanteva::members
