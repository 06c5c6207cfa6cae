#include "members/member_credit.h"

#include "platform/date_time.h"
#include "platform/db/sql_writer.h"

#include <string>

namespace lanteva::members {

Credit credit_member(db::Session& session, std::int32_t member, db::Money amount, std::string_view description) {
  const db::MoneyResult credit =
      db::add_money(session, member_balance, amount, db::equal_to("j_id", member), {"zj", "j_f_s"});
  if (credit.change != db::MoneyChange::done) return {credit.change};
  // Read back by the update itself: the balance our own change left.
  const double balance = CDbl(credit.row["zj"]);
  const std::optional<std::int16_t> kind = TryCInt(credit.row["j_f_s"]);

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
                  {"use_time", Now()}});
  return {credit.change, balance};
}

}  // namespace lanteva::members
