/*
 * Checks the text inputs of the agent's money and password actions, applies them to the agent's
 * row and answers with a script. Recharge and opening share one path: a conditional balance change
 * hands back columns of the agent's row, which then feed the ledger entry in the same transaction.
 * Refusals inside the transaction are carried out in an outcome variable and turned into a message
 * afterwards.
 */
#include "agents/money_actions.h"

#include "agents/addresses.h"
#include "agents/agent_account.h"
#include "frame/alert.h"
#include "frame/ids.h"
#include "frame/md5.h"
#include "platform/date_time.h"
#include "platform/db/money.h"
#include "platform/db/sql_writer.h"
#include "platform/vb_text.h"

#include <cstdint>
#include <limits>
#include <optional>

namespace lanteva::agents {
namespace {

// The largest cost that still fits the 32-bit amount used for the balance change and the ledger
// entry, 2147483647.
constexpr std::int64_t most_yuan = std::numeric_limits<std::int32_t>::max();

db::Condition agent_row(std::int32_t agent) { return db::equal_to("id", Variant(agent)); }

std::string back_to_agent(std::string_view message, std::int32_t agent) {
  return frame::alert_and_go(message, std::string(agent_page) + "?id=" + agent_key(agent));
}

std::string no_such_agent() { return frame::alert_back("没有这个代理！"); }

constexpr const char* balance_too_small =
    "<script>alert('金额太少！');location.href=\"javascript:history.back()\";</script>";

// Takes the agent's row for this transaction (a write lock on both engines),
// so a read of the row and the update after it see no other change between.
bool lock_agent(db::Session& session, std::int32_t agent) {
  // The assignment leaves adje as it was; the row count is what matters, as 1 means the agent
  // exists and has dj 'yes'.
  return session.execute("UPDATE j_admin SET adje = adje WHERE id = ? AND dj = 'yes'", {Variant(agent)}) == 1;
}

// region: the agent's adsheng, adqdl and adqy, read back by the change of
// the balance.
void add_ledger_entry(db::Session& session, const db::RecordSet& region, std::int32_t agent, std::int32_t money,
                      const char* kind, const std::string& description) {
  // Both kinds of entry store a positive amount, so jc alone tells the direction: "jz" for a
  // recharge, "cz" for a payment. The region is copied into the entry, which is what the ledger's
  // region filter compares.
  db::insert_row(session, "j_pmoney",
                 {{"dlid", Variant(agent_key(agent))},
                  {"sheng", region["adsheng"]},
                  {"ctiy", region["adqdl"]},
                  {"addr", region["adqy"]},
                  {"money", db::Money(money)},
                  {"jc", Variant(kind)},
                  {"qiangshi", Variant(description)},
                  {"rq", Variant(Now())}});
}

}  // namespace

AgentFees read_agent_fees(db::Database& database) {
  const db::RecordSet row = database.query("select * from j_web where sysid=1 ");
  if (row.eof()) return {};
  return {row["webdlyuf"], row["webgq"]};
}

std::string recharge_agent(db::Database& database, std::string_view agent_text, std::string_view amount_text) {
  const std::optional<std::int32_t> agent = frame::parse_id(agent_text);
  if (!agent) return no_such_agent();
  const std::optional<std::int32_t> amount = TryCLng(Variant(amount_text));
  if (!amount || *amount < 0) return frame::alert_back("充值金额必须是不小于0的整数！");

  // A return inside the lambda only leaves the lambda, so the result is kept out here and the
  // answer is chosen once the transaction has ended.
  enum class Outcome { done, no_agent, too_much } outcome = Outcome::done;
  database.transaction([&](db::Session& session) {
    const db::Condition active_agent = agent_row(*agent) && db::equal_to("dj", Variant("yes"));
    const db::MoneyResult recharge =
        db::add_money(session, agent_balance, db::Money(*amount), active_agent, {"adsheng", "adqdl", "adqy"});
    // Leaving before the ledger entry keeps a refused recharge out of the ledger. no_row covers
    // both a missing agent and one whose dj is not "yes"; every other failure is reported as
    // exceeding the balance limit.
    if (recharge.change != db::MoneyChange::done) {
      outcome = recharge.change == db::MoneyChange::no_row ? Outcome::no_agent : Outcome::too_much;
      return;
    }
    add_ledger_entry(session, recharge.row, *agent, *amount, "jz", "充值：" + std::to_string(*amount) + "元");
  });
  if (outcome == Outcome::no_agent) return no_such_agent();
  if (outcome == Outcome::too_much) return frame::alert_back("充值后余额超出上限！");
  return back_to_agent("充值成功!", *agent);
}

std::string open_agency(db::Database& database, std::string_view agent_text, std::string_view months_text,
                        const Variant& monthly_fee) {
  const std::optional<std::int32_t> agent = frame::parse_id(agent_text);
  if (!agent) return no_such_agent();
  const std::optional<std::int32_t> months = TryCLng(Variant(months_text));
  if (!months || *months < 1 || *months > 12) return frame::alert_back("开通月数只能是1到12个月！");
  const std::optional<std::int32_t> fee = TryCLng(monthly_fee);
  if (!fee || *fee < 0) return frame::alert_back("代理月费没有设置，不能开通！");
  // Widened before multiplying, since a fee of 200000000 over 12 months gives 2400000000, which a
  // 32-bit product could not hold.
  const std::int64_t cost = static_cast<std::int64_t>(*fee) * *months;
  // No balance can pay a cost beyond 32 bits.
  if (cost > most_yuan) return balance_too_small;
  const std::int32_t cost32 = static_cast<std::int32_t>(cost);

  enum class Outcome { done, no_agent, too_little } outcome = Outcome::done;
  database.transaction([&](db::Session& session) {
    // Must come before the payment: once the row is known to exist and is held, a payment that
    // finds no row can be reported as too small a balance rather than as a missing agent.
    if (!lock_agent(session, *agent)) {
      outcome = Outcome::no_agent;
      return;
    }
    // A balance equal to the cost is enough.
    const db::Condition enough = agent_row(*agent) && db::Condition{"adje >= ?", {Variant(cost32)}};
    // The cost is added as a negative amount, and the balance test sits in the update's own
    // condition. The named columns come back with the result: adtimeb for the new end, the other
    // three for the ledger entry.
    const db::MoneyResult payment = db::add_money(session, agent_balance, -db::Money(cost32), enough,
                                                  {"adtimeb", "adsheng", "adqdl", "adqy"});
    if (payment.change != db::MoneyChange::done) {
      outcome = Outcome::too_little;
      return;
    }
    const DateTime now = Now();
    const Variant stored_end = payment.row["adtimeb"];
    // A first opening has no stored date and counts from now. A renewal adds to the stored end, so
    // 3 months bought with 10 days left end 100 days from now.
    const DateTime base = stored_end.type() == Variant::Type::Date ? stored_end.as_date() : now;
    db::update_rows(session, "j_admin",
                    {{"addlkey", std::int32_t{1}}, {"adtimea", Variant(now)}, {"adtimeb", Variant(DateAdd("d", 30 * *months, base))}},
                    agent_row(*agent));
    add_ledger_entry(session, payment.row, *agent, cost32, "cz", "开通代理用去：" + std::to_string(cost32) + "元");
  });
  if (outcome == Outcome::no_agent) return no_such_agent();
  if (outcome == Outcome::too_little) return balance_too_small;
  return back_to_agent("开通成功!", *agent);
}

std::string reset_agent_password(db::Database& database, std::string_view agent_text, std::string_view password) {
  const std::optional<std::int32_t> agent = frame::parse_id(agent_text);
  if (!agent) return no_such_agent();
  // The form's own rule, kept on the server too.
  if (Len(password) < 5) return frame::alert_back("密码不得低于5位");
  const long changed = db::update_rows(database, "j_admin", {{"pass", Variant(frame::md5_digest(password))}},
                                       db::equal_to("id", Variant(*agent)) && db::equal_to("dj", Variant("yes")));
  // The update's condition also asks for dj "yes", so a missing agent and an inactive one get the
  // same answer and neither has its password changed.
  if (changed != 1) return no_such_agent();
  return back_to_agent("修改新密码成功！！请点确定", *agent);
}

}  // namespace lanteva::agents
