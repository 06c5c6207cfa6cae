#include "agents/agent_pages.h"
#include "agents/day_totals.h"
#include "agents/ledger_days.h"
#include "frame/list_kit.h"
#include "platform/db/money.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <tuple>

namespace lanteva {
namespace {

using agents::LedgerFilter;

// The day totals and the ledger's total the kept days give, beside what a
// plain scan of the ledger in ascending id gives, after every kind of write.
class LedgerDaysTest : public test_support::AgentPageTest {
 protected:
  void add(const char* agent, const Variant& money, const char* kind, DateTime when, const Variant& province = Variant("上海"),
           const char* city = "上海", const char* district = "浦东") {
    db().execute("INSERT INTO j_pmoney (dlid, sheng, ctiy, addr, money, jc, qiangshi, rq) VALUES (?, ?, ?, ?, ?, ?, '', ?)",
                 {Variant(agent), province, Variant(city), Variant(district), money, Variant(kind), Variant(when)});
  }
  static DateTime at(int month, int day, int hour = 10, int minute = 0, int second = 0) {
    return *DateTime::from_parts(2024, month, day, hour, minute, second);
  }

  static std::string shown(const Variant& income, const Variant& expense, DateTime last) {
    return text_of(income) + "/" + text_of(expense) + "@" + last.iso_text();
  }

  // The days as the page always made them: every entry of the filter in
  // ascending id, summed as doubles per day in the order days are met; and
  // how many entries the scan read, the ledger's total.
  struct Scan {
    std::vector<std::string> days;
    std::int64_t entries = 0;
  };
  Scan scanned(const LedgerFilter& filter) {
    const db::Condition where = agents::ledger_condition(filter, now());
    std::vector<std::tuple<double, double, DateTime>> days;
    std::map<std::string, std::size_t> index;
    Scan scan;
    for (auto entry = db().query("SELECT money, jc, rq FROM j_pmoney WHERE " + where.text() + " ORDER BY id", where.params);
         !entry.eof(); entry.move_next()) {
      ++scan.entries;
      const DateTime time = entry["rq"].as_date();
      const auto [slot, added] = index.try_emplace(time.iso_text().substr(0, 10), days.size());
      if (added) days.emplace_back(0, 0, time);
      auto& [income, expense, last] = days[slot->second];
      if (text_of(entry["jc"]) == "jz") income += CDbl(entry["money"]);
      if (text_of(entry["jc"]) == "cz") expense += CDbl(entry["money"]);
      last = time;
    }
    for (const auto& [income, expense, last] : days) {
      scan.days.push_back(shown(Variant(db::Money::of(income)->value()), Variant(db::Money::of(expense)->value()), last));
    }
    return scan;
  }
  std::vector<std::string> kept(const LedgerFilter& filter) {
    std::vector<std::string> out;
    for (const agents::DayTotal& day : agents::day_totals(db(), filter)) out.push_back(shown(day.income, day.expense, day.last));
    return out;
  }

  static std::vector<LedgerFilter> filters() {
    std::vector<LedgerFilter> all;
    const std::vector<std::tuple<std::string, std::string, std::string, std::string>> selections = {
        {"", "", "", ""},           {"1", "", "", ""},          {"2", "北京", "", ""},
        {"", "上海", "", ""},       {"", "上海", "上海", ""},   {"", "上海", "上海", "浦东"},
        {"", "北京", "北京", "朝阳"}, {"", "上海", "", "浦东"}, {"3", "", "", ""}};
    // The default range, a long one, two days, one day, and a first day after the last.
    const std::vector<std::pair<std::optional<DateTime>, std::optional<DateTime>>> ranges = {
        {std::nullopt, std::nullopt}, {at(4, 1, 0), at(5, 31, 0)}, {at(4, 30, 0), at(5, 1, 0)},
        {at(5, 1, 0), at(5, 1, 0)},   {at(5, 2, 0), at(5, 1, 0)}};
    for (const auto& [agent, province, city, district] : selections) {
      for (const auto& [first, last] : ranges) all.push_back({agent, province, city, district, first, last});
    }
    return all;
  }

  void expect_kept_as_scanned(const std::string& step) {
    for (const LedgerFilter& filter : filters()) {
      const std::string which = step + ": agent '" + filter.agent + "' region '" + filter.province + "/" + filter.city +
                                "/" + filter.district + "'" + (filter.first_day ? " from " + filter.first_day->iso_text() : "");
      const Scan scan = scanned(filter);
      EXPECT_EQ(kept(filter), scan.days) << which;
      const db::Condition where = agents::ledger_condition(filter, now());
      const frame::ListDeclaration ledger{.query = {"j_pmoney", "id", where, "id"},
                                          .total = agents::ledger_total(filter, now()), .page_size = 10};
      EXPECT_EQ(frame::show_list(db(), ledger, 1).total, scan.entries) << which;
    }
  }

  // Each page of every filter lists what the walk over every row before it finds.
  void expect_pages_as_walked(const std::string& step, std::initializer_list<long> pages) {
    for (const LedgerFilter& filter : filters()) {
      const db::Condition where = agents::ledger_condition(filter, now());
      const frame::ListDeclaration ledger{.query = {"j_pmoney", "id", where, "id", "id"},
                                          .total = agents::ledger_total(filter, now()), .page_size = 10};
      for (long page : pages) {
        std::string listed, walked;
        for (auto row = frame::show_list(db(), ledger, page).rows; !row.eof(); row.move_next()) listed += text_of(row["id"]) + " ";
        db::Params params = where.params;
        params.push_back(Variant(static_cast<std::int32_t>((page - 1) * 10)));
        for (auto row = db().query("SELECT id FROM j_pmoney WHERE " + where.text() + " ORDER BY id LIMIT 10 OFFSET ?", params);
             !row.eof(); row.move_next()) {
          walked += text_of(row["id"]) + " ";
        }
        EXPECT_EQ(listed, walked) << step << ": agent '" << filter.agent << "' page " << page;
      }
    }
  }
  void add_with_id(int id, const char* agent, DateTime when) {
    db().execute("INSERT INTO j_pmoney (id, dlid, sheng, ctiy, addr, money, jc, qiangshi, rq) "
                 "VALUES (?, ?, '上海', '上海', '浦东', 1, 'jz', '', ?)",
                 {Variant(id), Variant(agent), Variant(when)});
  }
};

TEST_P(LedgerDaysTest, KeptDaysEqualAPlainScanAfterEveryWrite) {
  // Midnight edges: 29 days ago from its first second is in the default
  // range, today is not; a chosen range holds its last day to its last second.
  add("1", 100, "jz", at(5, 1, 9));
  add("1", 30, "cz", at(5, 1, 11));
  add("1", 5, "jz", at(5, 1, 8));  // a higher id earlier in the day: the day's last
  add("2", 200, "jz", at(5, 2), Variant("北京"), "北京", "朝阳");
  add("1", 9, "JZ", at(5, 3));  // neither kind: a day of nothing
  add("3", 7, "jz", at(4, 11, 0));
  add("3", 8, "jz", at(4, 10, 23, 59, 59));
  add("3", 9, "cz", at(5, 9, 23, 59, 59));
  add("3", 10, "cz", at(5, 10, 0));
  add("1", 11, "jz", at(5, 31, 23, 59, 59));
  add("1", 12, "jz", at(6, 1, 0));
  add("1", 13, "jz", at(4, 30, 23, 59, 59));
  add("2", 14, "cz", at(4, 2), Variant::null());  // no province: only all agents and its agent see it
  add("1", 1, "jz", at(4, 20));  // a day met after later days
  expect_kept_as_scanned("inserts");

  // Amounts a double sum does not add exactly are summed as the page sums them.
  add("1", 0.1, "jz", at(5, 4));
  add("1", 0.2, "jz", at(5, 4));
  add("1", -0.3, "cz", at(5, 4));
  expect_kept_as_scanned("fractions");

  const std::vector<std::pair<std::string, std::string>> writes = {
      {"money", "UPDATE j_pmoney SET money = 150 WHERE money = 100"},
      {"money to a fraction", "UPDATE j_pmoney SET money = 2.5 WHERE money = 200"},
      {"kind", "UPDATE j_pmoney SET jc = 'cz' WHERE money = 5"},
      {"kind to neither", "UPDATE j_pmoney SET jc = 'x' WHERE money = 30"},
      {"the day's last to another day", "UPDATE j_pmoney SET rq = '2024-05-05 10:00:00' WHERE money = 5"},
      {"the day's first within the day", "UPDATE j_pmoney SET rq = '2024-05-01 23:00:00' WHERE money = 150"},
      {"agent", "UPDATE j_pmoney SET dlid = '2' WHERE money = 11"},
      {"province", "UPDATE j_pmoney SET sheng = '北京' WHERE money = 9"},
      {"city", "UPDATE j_pmoney SET ctiy = '北京' WHERE money = 13"},
      {"district", "UPDATE j_pmoney SET addr = '朝阳' WHERE money = 7"},
      {"region to Null", "UPDATE j_pmoney SET sheng = NULL WHERE money = 1"},
      {"time to Null", "UPDATE j_pmoney SET rq = NULL WHERE money = 12"},
      {"every entry at once", "UPDATE j_pmoney SET money = money + 1"},
      {"a day's first", "DELETE FROM j_pmoney WHERE money = 151"},
      {"a day's only", "DELETE FROM j_pmoney WHERE money = 3.5"},
      {"a day's last", "DELETE FROM j_pmoney WHERE money = 6"},
      {"fractions", "DELETE FROM j_pmoney WHERE money < 2 AND money > -1"},
      {"many", "DELETE FROM j_pmoney WHERE dlid = '3'"},
  };
  for (const auto& [what, sql] : writes) {
    db().execute(sql);
    expect_kept_as_scanned(what);
  }
}

// A deep page starts in the block of ids that holds its first row and
// lists what the walk over every row before it finds: where days
// interleave by id, and where each day's entries follow the last day's.
TEST_P(LedgerDaysTest, DeepPagesHoldTheRowsOfThePlainWalk) {
  for (int n = 0; n < 260; ++n) add_with_id(5000 + 7 * n, n % 3 == 0 ? "1" : "2", at(5, 1 + n % 9));
  expect_pages_as_walked("as written", {1, 18, 22, 24});
  // The first page starts at its days' first entries: the first of the
  // first day gone, and the first of the second moved to the first.
  db().execute("DELETE FROM j_pmoney WHERE id = 5000");
  db().execute("UPDATE j_pmoney SET rq = ? WHERE id = 5007", {Variant(at(5, 1))});
  expect_pages_as_walked("first entries gone and moved", {1, 18, 22, 24});
}

TEST_P(LedgerDaysTest, DeepPagesOfDaysWrittenOneAfterAnother) {
  // Three days of 300 entries, each over three blocks of ids; the second
  // day starts inside the block where the first ends.
  for (int day = 0; day < 3; ++day) {
    for (int n = 0; n < 300; ++n) add_with_id(1500 + 2200 * day + 7 * n, n % 3 == 0 ? "1" : "2", at(5, 1 + day));
  }
  // Pages at either end of a day, across its blocks and across days.
  expect_pages_as_walked("days apart", {2, 3, 15, 29, 30, 31, 45, 59, 61, 76, 88, 90});
  // A day's entry among another's ids: every block of the range is summed.
  add_with_id(1501, "2", at(5, 3));
  expect_pages_as_walked("days interleaved", {2, 31, 61, 90});
}

LANTEVA_ON_BOTH_ENGINES(LedgerDaysTest);

}  // namespace
}  // namespace lanteva
