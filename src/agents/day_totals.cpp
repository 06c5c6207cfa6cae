#include "agents/day_totals.h"

#include "frame/page.h"
#include "platform/db/money.h"
#include "platform/db/sql_writer.h"
#include "platform/random.h"

#include <cstdio>
#include <map>
#include <tuple>

namespace lanteva {
namespace agents {
namespace {

// A request lasts seconds; rows older than this were left by one that failed.
constexpr int stale_after_hours = 1;

struct DayRow {
  double income = 0;
  double expense = 0;
  Variant last;
};

// A day's total of whole-yuan entries; only a ledger of entries beyond the
// range of money (written by something else) can give one out of range.
db::Money day_total(double sum) {
  const std::optional<db::Money> total = db::Money::of(sum);
  if (!total) throw db::DbError("a day's total of the agents' ledger j_pmoney is beyond the range of money (±" +
                                text_of(Variant(db::Money::limit)) + "); correct the entries of that day");
  return *total;
}

}  // namespace

std::string new_day_totals_key() {
  std::string key;
  char part[5];
  for (int n = 0; n < 8; ++n) {
    std::snprintf(part, sizeof part, "%04x", random_between(0, 0xFFFF));
    key += part;
  }
  return key;
}

void fill_day_totals(db::Database& database, const std::string& key, const LedgerFilter& filter) {
  const DateTime now = Now();
  db::delete_rows(database, "j_pmonjc", db::less_than("qxtime", Variant(DateAdd("h", -stale_after_hours, now))));

  const db::Condition where = ledger_condition(filter, now);
  std::vector<DayRow> days;
  std::map<std::tuple<int, int, int>, std::size_t> day_index;
  for (db::RecordSet entry = database.query("SELECT money, jc, rq FROM j_pmoney WHERE " + where.text() + " ORDER BY id",
                                            where.params);
       !entry.eof(); entry.move_next()) {
    const DateTime time = entry["rq"].as_date();
    const auto [slot, added] = day_index.try_emplace({time.year(), time.month(), time.day()}, days.size());
    if (added) days.emplace_back();
    DayRow& day = days[slot->second];
    const std::string kind = text_of(entry["jc"]);
    if (kind == "jz") day.income += CDbl(entry["money"]);
    if (kind == "cz") day.expense += CDbl(entry["money"]);
    day.last = entry["rq"];
  }
  if (days.empty()) return;

  database.transaction([&](db::Session& session) {
    for (const DayRow& day : days) {
      db::insert_row(session, "j_pmonjc",
                     {{"qxkey", Variant(key)},
                      {"moneyj", day_total(day.income)},
                      {"moneyc", day_total(day.expense)},
                      {"dtime", day.last},
                      {"qxtime", Variant(now)}},
                     "id");
    }
  });
}

std::vector<DayTotal> read_day_totals(db::Database& database, const std::string& key) {
  std::vector<DayTotal> days;
  for (db::RecordSet row = database.query("SELECT moneyj, moneyc, dtime FROM j_pmonjc WHERE qxkey = ? ORDER BY id",
                                          {Variant(key)});
       !row.eof(); row.move_next()) {
    days.push_back({row["moneyj"], row["moneyc"], row["dtime"].as_date()});
  }
  return days;
}

void clear_day_totals(db::Database& database, const std::string& key) {
  db::delete_rows(database, "j_pmonjc", db::equal_to("qxkey", Variant(key)));
}

}  // namespace agents

void setup::qx() {
  frame::Page page = frame::open_page(*this);
  if (DayTotalsKey_.empty()) DayTotalsKey_ = agents::new_day_totals_key();
  agents::fill_day_totals(*page.database, DayTotalsKey_, agents::read_ledger_filter(*this));
}

void setup::delqx() {
  frame::Page page = frame::open_page(*this);
  if (!DayTotalsKey_.empty()) agents::clear_day_totals(*page.database, DayTotalsKey_);
}

}  // namespace lanteva
