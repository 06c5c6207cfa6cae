#include "agents/day_totals.h"

#include "frame/page.h"
#include "platform/db/money.h"

namespace lanteva::agents {
namespace {

// A day's total; only a ledger of entries beyond the range of money
// (written by something else) can give one out of range.
Variant day_total(double sum) {
  const std::optional<db::Money> total = db::Money::of(sum);
  if (!total) throw db::DbError("a day's total of the agents' ledger j_pmoney is beyond the range of money (±" +
                                text_of(Variant(db::Money::limit)) + "); correct the entries of that day");
  return Variant(total->value());
}

// A day whose amounts a double sum does not add exactly: its entries
// added in ascending id, as the sums of the page always were.
DayTotal scanned_day(db::Database& database, LedgerFilter filter, DateTime day, DateTime now) {
  filter.first_day = filter.last_day = day;
  const db::Condition where = ledger_condition(filter, now);
  double income = 0;
  double expense = 0;
  Variant last;
  for (db::RecordSet entry = database.query("SELECT money, jc, rq FROM j_pmoney WHERE " + where.text() + " ORDER BY id",
                                            where.params);
       !entry.eof(); entry.move_next()) {
    const std::string kind = text_of(entry["jc"]);
    if (kind == "jz") income += CDbl(entry["money"]);
    if (kind == "cz") expense += CDbl(entry["money"]);
    last = entry["rq"];
  }
  return {day_total(income), day_total(expense), last.as_date()};
}

}  // namespace

std::vector<DayTotal> day_totals(db::Database& database, const LedgerFilter& filter) {
  const DateTime now = Now();
  return day_totals(database, filter, kept_days(database, filter, now), now);
}

std::vector<DayTotal> day_totals(db::Database& database, const LedgerFilter& filter,
                                 const std::vector<KeptDay>& days, DateTime now) {
  std::vector<DayTotal> totals;
  for (const KeptDay& day : days) {
    if (sums_exact(day)) {
      totals.push_back({day_total(static_cast<double>(day.income)), day_total(static_cast<double>(day.expense)),
                        day.last.as_date()});
    } else {
      totals.push_back(scanned_day(database, filter, day.day, now));
    }
  }
  return totals;
}

}  // namespace lanteva::agents

namespace lanteva {

void setup::qx() {
  frame::Page page = frame::open_page(*this);
  DayTotals_ = std::make_shared<agents::DayTotals>(
      agents::DayTotals{agents::day_totals(*page.database, agents::read_ledger_filter(*this))});
}

void setup::delqx() { DayTotals_.reset(); }

}  // namespace lanteva
