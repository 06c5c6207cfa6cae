/*
 * Files an agent's withdrawal, reads it back and clears it once the money has arrived.
 * file_withdrawal lets an agent have one request at a time in j_tian, debiting the balance as it
 * stores the request; withdrawal_of reads it, and confirm_receipt deletes it after remittance,
 * which makes room for the next.
 */
#include "agent_office/withdrawal.h"

#include "agents/agent_account.h"
#include "frame/alert.h"
#include "platform/date_time.h"
#include "platform/db/money.h"
#include "platform/db/sql_writer.h"
#include "platform/vb_text.h"

#include <cmath>

namespace lanteva::agent_office {

// The rate is in tenths and the fraction is dropped: 99 at rate 8 is 79.2, so 79. Nothing comes
// back for a rate that is not a number.
std::optional<std::int32_t> cash_for(std::int32_t amount, const Variant& rate) {
  const std::optional<double> tenths = TryCDbl(rate);
  if (!tenths) return std::nullopt;
  const double cash = std::trunc(static_cast<double>(amount) * (*tenths / 10));
  // Written as a negated range so that NaN, which fails both comparisons, is refused before the
  // cast.
  if (!(cash >= -2147483648.0 && cash <= 2147483647.0)) return std::nullopt;
  return static_cast<std::int32_t>(cash);
}

std::string file_withdrawal(db::Database& database, std::int32_t agent, const WithdrawalForm& form,
                            const Variant& rate) {
  const std::optional<std::int32_t> amount = TryCLng(Variant(form.amount));
  if (!amount || *amount < 0) return "";
  const std::optional<std::int32_t> cash = cash_for(*amount, rate);
  if (!cash) return frame::alert_script("提现比例未设置，请与总站联系！");

  enum class Outcome { filed, exists, too_little } outcome = Outcome::filed;
  database.transaction([&](db::Session& session) {
    // The agent's row is held for the transaction, so two filings of one
    // agent queue and the second sees the first one's request.
    session.execute_later("UPDATE j_admin SET adje = adje WHERE id = ?", {Variant(agent)});
    // A remitted request counts too, until its receipt is confirmed.
    if (CLng(session.scalar("SELECT COUNT(*) FROM j_tian WHERE dl_id = ?", {Variant(agent)})) > 0) {
      outcome = Outcome::exists;
      return;
    }
    // The balance must exceed the amount: with 100 in the account, 100 is refused and 99 passes.
    // Debit and request share the transaction, so neither stands without the other.
    const db::Condition enough = db::equal_to("id", Variant(agent)) && db::Condition{"adje > ?", {Variant(*amount)}};
    if (db::add_money(session, agents::agent_balance, -db::Money(*amount), enough) != db::MoneyChange::done) {
      outcome = Outcome::too_little;
      return;
    }
    db::insert_row(session, "j_tian",
                   {{"dl_id", Variant(agent)},
                    {"tianye", Variant(*amount)},
                    {"xianjin", Variant(*cash)},
                    {"kaihuhang", Variant(form.bank)},
                    {"zhanghao", Variant(form.account)},
                    {"tiantime", Variant(Now())}});
  });
  switch (outcome) {
    case Outcome::exists:
      return "<script>alert('你已提取交，不可修改！');</script>";
    case Outcome::too_little:
      return "<script language=javascript>alert('账户金额不足！');location.href='?action=tianx'</script>";
    case Outcome::filed:
      break;
  }
  return "";
}

void confirm_receipt(db::Database& database, std::int32_t agent, std::string_view request_id) {
  const std::optional<std::int32_t> id = TryCLng(Variant(std::string(request_id)));
  if (!id) return;
  // A request still at "no", or one belonging to another agent, stays in place without a message.
  db::delete_rows(database, "j_tian",
                  db::all_equal({{"id", Variant(*id)}, {"dl_id", Variant(agent)}}) && db::Condition("tian <> 'no'"));
}

std::optional<db::RecordSet> withdrawal_of(db::Database& database, std::int32_t agent) {
  db::RecordSet row = database.query("SELECT * FROM j_tian WHERE dl_id = ? ORDER BY id", {Variant(agent)});
  if (row.eof()) return std::nullopt;
  return row;
}

}  // namespace lanteva::agent_office
