#include "members/member_credit.h"

#include "platform/date_time.h"
#include "platform/db/sql_writer.h"

#include <string>

namespace lanteva::members {

Credit credit_member(db::Session& session, std::int32_t member, db::Money amount, std::string_view description) {
  const db::MoneyChange change = db::add_money(session, member_balance, amount, db::equal_to("j_id", member));
  if (change != db::MoneyChange::done) return {change};
  // Our update holds the row until the caller commits: this is our balance.
  const db::RecordSet row = session.query("SELECT zj, j_f_s FROM j_user WHERE j_id = ?", {member});
  const double balance = CDbl(row["zj"]);
  const std::optional<std::int16_t> kind = TryCInt(row["j_f_s"]);

  // A member of neither kind gets a movement that names no member, as the
  // movement lists only look for teachers' and students' ids.
  const Variant id_text(std::to_string(member));
  db::insert_row(session, "j_xiaofei",
                 {{"j_te_id", kind == 1 ? id_text : Variant::null()},
                  {"j_st_id", kind == 2 ? id_text : Variant::null()},
                  {"use", amount},
                  {"zong", balance},
                  {"leibie", 2},
                  {"reason", 1},
                  {"xf", std::string(description)},
                  {"use_time", Now()}},
                 "xiaofei_id");
  return {change, balance};
}

}  // namespace lanteva::members
