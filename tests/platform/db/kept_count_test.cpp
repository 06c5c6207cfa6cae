#include "platform/db/kept_count.h"
#include "platform/db/list_page.h"
#include "platform/db/schema.h"
#include "support/test_databases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>

namespace lanteva::db {
namespace {

using test_support::EngineTest;

const KeptCount named_by_kind_and_level{"test_named", "entry", {not_empty("name")}, {"kind", "level"}};
const KeptCount named_of_kind_a{"test_named_a", "entry", {not_empty("name"), {"kind", true, "a"}}, {}};
const KeptCount above_level_0{"test_above_level_0", "entry", {{"level", false, "0"}}, {}};

class KeptCounts : public EngineTest {
 protected:
  std::int64_t named(const Variant& kind, int level) {
    return lease_count(named_by_kind_and_level, {kind, level});
  }
  std::int64_t lease_count(const KeptCount& count, const Params& group) {
    std::int64_t n = -1;
    db().transaction([&](Session& session) { n = kept_count(session, count, group); });
    return n;
  }
};

TEST_P(KeptCounts, StartFromTheRowsThereAndFollowEveryWriteMadeOutsideTheProgram) {
  db().execute("CREATE TABLE entry (id INTEGER, kind TEXT, level INTEGER, name TEXT)");
  db().execute(
      "INSERT INTO entry (id, kind, level, name) VALUES "
      "(1, 'a', 1, 'x'), (2, 'a', 1, ''), (3, NULL, 1, 'y'), (4, '', 1, 'z'), (5, 'a', 2, 'w')");
  migrate(db(),
          {SchemaStep{.id = "test.1", .ddl = "", .counts = {named_by_kind_and_level, named_of_kind_a, above_level_0}}});

  EXPECT_EQ(named("a", 1), 1);
  EXPECT_EQ(named("a", 2), 1);
  EXPECT_EQ(named(Variant::null(), 1), 1) << "NULL is a group of its own";
  EXPECT_EQ(named("", 1), 1);
  EXPECT_EQ(named("b", 1), 0) << "a group never seen";
  EXPECT_EQ(lease_count(named_of_kind_a, {}), 2);

  db().execute("INSERT INTO entry (id, kind, level, name) VALUES (6, 'b', 1, 'v'), (7, 'b', 0, '')");
  db().execute("UPDATE entry SET kind = 'b' WHERE id = 1");  // moves between groups
  db().execute("UPDATE entry SET name = 'u' WHERE id = 2");  // starts to count
  db().execute("UPDATE entry SET name = '' WHERE id = 5");   // stops counting
  db().execute("DELETE FROM entry WHERE id = 3");
  EXPECT_EQ(named("a", 1), 1);
  EXPECT_EQ(named("a", 2), 0);
  EXPECT_EQ(named("b", 1), 2);
  EXPECT_EQ(named(Variant::null(), 1), 0);
  EXPECT_EQ(named("", 1), 1);
  EXPECT_EQ(lease_count(named_of_kind_a, {}), 1);
  EXPECT_EQ(lease_count(above_level_0, {}), 5) << "a whole-number column tested against its constant";

  db().execute(pick("DELETE FROM entry", "TRUNCATE entry"));
  EXPECT_EQ(named("b", 1), 0);
  EXPECT_EQ(named("", 1), 0);

  EXPECT_THROW(lease_count(named_by_kind_and_level, {"a"}), DbError) << "one value for each group column";
}

// Every row the count keeps with a count other than none, in its tables of
// groups, blocks, days and times, as text.
std::vector<std::string> kept_rows(Database& database, const KeptCount& count) {
  const char* reads[] = {
      "SELECT g1 || '|' || g2 || '|' || g3 || '|' || CAST(n AS TEXT) AS r FROM kept_counts",
      "SELECT g1 || '|' || g2 || '|' || g3 || '|' || CAST(block AS TEXT) || '|' || CAST(n AS TEXT) AS r "
      "FROM kept_blocks",
      "SELECT g1 || '|' || g2 || '|' || g3 || '|' || CAST(timeless AS TEXT) || '|' || CAST(day AS TEXT) || '|' || "
      "CAST(n AS TEXT) AS r FROM kept_days",
      "SELECT g1 || '|' || g2 || '|' || g3 || '|' || CAST(timeless AS TEXT) || '|' || CAST(day AS TEXT) || '|' || "
      "CAST(at AS TEXT) || '|' || CAST(block AS TEXT) || '|' || CAST(n AS TEXT) AS r FROM kept_times"};
  std::vector<std::string> rows;
  for (const char* read : reads) {
    RecordSet found = database.query(std::string(read) + " WHERE counter = ? AND n <> 0 ORDER BY 1",
                                     {std::string(count.name.text())});
    for (; !found.eof(); found.move_next()) rows.push_back(found["r"].as_string());
  }
  return rows;
}

// Whatever columns an update changes, of one row or many, each count keeps
// what a count from scratch finds; the updates of columns no count reads,
// or that write the values already there, among them.
TEST_P(KeptCounts, UpdatesLeaveEveryCountAsACountFromScratchFindsIt) {
  const KeptCount named_by_kind{"test_named_by_kind", "item", {not_empty("label")}, {"kind"}};
  const KeptCount named_in_blocks{"test_named_in_blocks", "item", {not_empty("label")}, {"kind"}, SqlName("id")};
  const KeptCount by_time{"test_by_time", "item", {}, {"kind"}, SqlName("id"), SqlName("at")};
  const std::vector<KeptCount> counts = {named_by_kind, named_in_blocks, by_time};
  migrate(db(), {SchemaStep{.id = "test.1",
                            .ddl = "CREATE TABLE item (id {key}, kind TEXT, label TEXT, note TEXT, at {datetime})",
                            .counts = counts}});
  db().execute(
      "INSERT INTO item (kind, label, note, at) VALUES ('a', 'x', '', '2024-03-01 08:00:00'), "
      "('a', 'y', '', '2024-03-01 09:00:00'), ('b', 'z', '', NULL), ('a', '', '', '2024-03-02 08:00:00'), "
      "(NULL, 'w', '', '2024-03-02 08:00:00')");
  const char* updates[] = {
      "UPDATE item SET note = 'n' WHERE id = 1",
      "UPDATE item SET note = 'm', kind = kind, label = label, at = at",
      "UPDATE item SET note = 'o', kind = 'b' WHERE id = 2",
      "UPDATE item SET label = '' WHERE id = 3",
      "UPDATE item SET label = 'v' WHERE id = 4",
      "UPDATE item SET id = id + 5000 WHERE id = 1",
      "UPDATE item SET at = '2024-03-05 10:00:00' WHERE id = 5",
      "UPDATE item SET at = NULL WHERE kind = 'a'",
      "UPDATE item SET kind = CASE WHEN kind = 'a' THEN 'b' ELSE 'a' END",
  };
  for (const char* update : updates) {
    SCOPED_TRACE(update);
    db().execute(update);
    for (const KeptCount& count : counts) {
      const std::vector<std::string> kept = kept_rows(db(), count);
      db().transaction([&](Session& session) { session.execute_script(kept_count_fill(count, engine())); });
      EXPECT_EQ(kept, kept_rows(db(), count)) << count.name.text();
    }
  }
  EXPECT_EQ(lease_count(named_by_kind, {"a"}), 2);
  EXPECT_EQ(lease_count(named_by_kind, {"b"}), 2);
  EXPECT_EQ(lease_count(named_by_kind, {Variant::null()}), 0);
}

// A database whose triggers an earlier version wrote, one set per count
// (here one that miscounts every update), gets the present ones in their
// place and keeps the counts it has.
TEST_P(KeptCounts, TheirRenewalReplacesTheTriggersAnEarlierVersionWrote) {
  const KeptCount by_kind{"test_by_kind", "item", {}, {"kind"}};
  std::vector<SchemaStep> steps = {
      SchemaStep{.id = "test.1", .ddl = "CREATE TABLE item (id {key}, kind TEXT)", .counts = {by_kind}}};
  migrate(db(), steps);
  db().execute("INSERT INTO item (kind) VALUES ('a'), ('a'), ('b')");
  const std::string earlier_trigger = pick(
      "DROP TRIGGER kept_test_by_kind_update; "
      "CREATE TRIGGER kept_test_by_kind_update AFTER UPDATE ON item "
      "BEGIN UPDATE kept_counts SET n = n + 1000 WHERE counter = 'test_by_kind'; END",
      "DROP FUNCTION kept_on_item_update() CASCADE; "
      "CREATE FUNCTION kept_test_by_kind() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
      "UPDATE kept_counts SET n = n + 1000 WHERE counter = 'test_by_kind'; RETURN NULL; END $$; "
      "CREATE TRIGGER kept_test_by_kind_update AFTER UPDATE ON item "
      "FOR EACH STATEMENT EXECUTE FUNCTION kept_test_by_kind()");
  db().transaction([&](Session& session) { session.execute_script(earlier_trigger); });

  for (SchemaStep& step : kept_count_steps()) steps.push_back(std::move(step));
  EXPECT_EQ(migrate(db(), steps), std::vector<std::string>{"kept_counts.1"});
  EXPECT_EQ(lease_count(by_kind, {"a"}), 2);
  db().execute("UPDATE item SET kind = 'b' WHERE id = 1");
  EXPECT_EQ(lease_count(by_kind, {"a"}), 1);
  EXPECT_EQ(lease_count(by_kind, {"b"}), 2);
}

// The listed table, its list's order from an index, and the counts given.
void make_items(Database& database, std::vector<KeptCount> counts) {
  migrate(database, {SchemaStep{.id = "test.1",
                                .ddl = "CREATE TABLE item (id {key}, kind TEXT NOT NULL, label TEXT NOT NULL);"
                                       "CREATE INDEX item_by_kind ON item (kind, id)",
                                .counts = std::move(counts)}});
}

// 450 rows, a third of them outside the list: 300 in it, 15 pages of 20.
class ListPages : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (IsSkipped()) return;
    make_items(db(), {by_kind});
    db().transaction([](Session& session) {
      for (int n = 1; n <= 450; ++n) {
        session.execute("INSERT INTO item (kind, label) VALUES (?, ?)",
                        {n % 3 == 0 ? "other" : "list", "item " + std::to_string(n)});
      }
    });
  }

  RecordSet page(long number, bool kept) {
    const ListQuery list{"item", "id, label", equal_to("kind", "list"), "id"};
    return db().list_page(list, kept ? ListTotal{&by_kind, {"list"}} : ListTotal{}, 20, number);
  }

  const KeptCount by_kind{"test_items_by_kind", "item", {}, {"kind"}};
};

std::vector<int> ids(RecordSet rows) {
  std::vector<int> found;
  for (; !rows.eof(); rows.move_next()) found.push_back(rows["id"].as_int32());
  return found;
}

// The list's ids newest first, from the rows_before-th on.
std::vector<int> expected_ids(int rows_before, int count) {
  std::vector<int> all;
  for (int n = 450; n >= 1; --n) {
    if (n % 3 != 0) all.push_back(n);
  }
  const auto first = all.begin() + std::min<std::ptrdiff_t>(rows_before, all.size());
  return {first, first + std::min<std::ptrdiff_t>(count, all.end() - first)};
}

TEST_P(ListPages, ShallowAndDeepPagesHoldTheSameRowsWithTheKeptOrCountedTotal) {
  for (const bool kept : {true, false}) {
    for (const long number : {1L, 10L, 11L, 15L, 16L, 0L, 32767L}) {
      SCOPED_TRACE((kept ? "kept, page " : "counted, page ") + std::to_string(number));
      const RecordSet rows = page(number, kept);
      EXPECT_EQ(rows.record_count(), 300);
      EXPECT_EQ(rows.page_count(), 15);
      EXPECT_TRUE(rows.has_column("label"));
      EXPECT_EQ(ids(rows), expected_ids(static_cast<int>(std::max(number, 1L) - 1) * 20, 20));
    }
  }
}

TEST_P(ListPages, KeepTheirOwnOrderOnShallowAndDeepPages) {
  ListQuery list{"item", "id, label", equal_to("kind", "list"), "id"};
  list.order = "id";
  std::vector<int> oldest_first = expected_ids(0, 300);
  std::reverse(oldest_first.begin(), oldest_first.end());
  for (const long number : {1L, 12L}) {
    SCOPED_TRACE("page " + std::to_string(number));
    const RecordSet rows = db().list_page(list, ListTotal{&by_kind, {"list"}}, 20, number);
    const auto first = oldest_first.begin() + (number - 1) * 20;
    EXPECT_EQ(ids(rows), std::vector<int>(first, first + 20));
  }
}

// 10,000 rows over ten blocks of keys, a third outside the list and some
// of another kind; the list's total and its blocks kept.
class BlockKeptListPages : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (IsSkipped()) return;
    make_items(db(), {by_kind, by_kind_in_blocks});
    db().execute(
        "WITH RECURSIVE n (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
        "INSERT INTO item (kind, label) SELECT CASE WHEN i % 3 = 0 THEN 'other' WHEN i % 11 = 0 THEN 'more' "
        "ELSE 'list' END, 'item ' || i FROM n");
  }

  // A list by the key, highest or lowest first, of one kind or of two.
  struct Shape {
    const char* name;
    bool lowest_first;
    bool two_kinds;
  };

  static ListQuery list_of(const Shape& shape) {
    ListQuery list{"item", "id, label",
                   shape.two_kinds ? Condition{"kind IN ('list', 'more')", {}} : equal_to("kind", "list"), "id"};
    if (shape.lowest_first) list.order = "id";
    return list;
  }

  ListTotal total_of(const Shape& shape) const {
    ListTotal total{.kept = &by_kind, .group = {"list"}, .more_groups = {}, .blocks = &by_kind_in_blocks};
    if (shape.two_kinds) total.more_groups = {{"more"}};
    return total;
  }

  std::vector<int> kept_page(const Shape& shape, long number) {
    return ids(db().list_page(list_of(shape), total_of(shape), 20, number));
  }

  std::vector<int> offset_page(const Shape& shape, long number) {
    return ids(db().query(std::string("SELECT id FROM item WHERE kind ") +
                              (shape.two_kinds ? "IN ('list', 'more')" : "= 'list'") + " ORDER BY id " +
                              (shape.lowest_first ? "" : "DESC") + " LIMIT 20 OFFSET ?",
                          {Variant(static_cast<std::int32_t>((number - 1) * 20))}));
  }

  void expect_pages_as_the_offset_walk_shows(const std::vector<long>& numbers) {
    for (const Shape& shape : shapes) {
      for (const long number : numbers) {
        SCOPED_TRACE(std::string(shape.name) + ", page " + std::to_string(number));
        EXPECT_EQ(kept_page(shape, number), offset_page(shape, number));
      }
    }
  }

  const Shape shapes[4] = {{"highest first", false, false},
                           {"lowest first", true, false},
                           {"two kinds, highest first", false, true},
                           {"two kinds, lowest first", true, true}};
  const KeptCount by_kind{"test_items_by_kind", "item", {}, {"kind"}};
  const KeptCount by_kind_in_blocks{"test_items_by_kind_in_blocks", "item", {}, {"kind"}, SqlName("id")};
};

TEST_P(BlockKeptListPages, DeepPagesHoldTheRowsTheOffsetWalkFinds) {
  // The first deep page, pages across a block's edge, the last ones and past.
  const std::vector<long> pages = {11, 52, 103, 104, 205, 300, 301, 333, 334, 335};
  expect_pages_as_the_offset_walk_shows(pages);

  // Rows leave the list and join it in the blocks before the deep pages:
  // deleted, moved between kinds, a whole block gone, new rows at the top.
  db().execute("DELETE FROM item WHERE id BETWEEN 9100 AND 9400");
  db().execute("UPDATE item SET kind = 'other' WHERE id % 7 = 0 AND id > 5000");
  db().execute("UPDATE item SET kind = 'more' WHERE id % 13 = 0 AND id < 3000");
  db().execute("UPDATE item SET kind = 'list' WHERE id % 17 = 0 AND kind = 'other'");
  db().execute("DELETE FROM item WHERE id >= 7168 AND id < 8192");
  db().execute("INSERT INTO item (kind, label) SELECT kind, label FROM item WHERE id < 1500");
  expect_pages_as_the_offset_walk_shows(pages);
  for (const Shape& shape : shapes) EXPECT_TRUE(kept_page(shape, 10000).empty()) << shape.name << ": far past the last page";
}

TEST_P(BlockKeptListPages, APageFarPastTheLastHoldsNoRowsWithTheListsTotal) {
  // Rows before the page past what 32 bits hold, and past what 64 bits do.
  for (const Shape& shape : shapes) {
    for (const long number : {1L << 27, 1L << 40, std::numeric_limits<long>::max()}) {
      SCOPED_TRACE(std::string(shape.name) + ", page " + std::to_string(number));
      const RecordSet shown = db().list_page(list_of(shape), total_of(shape), 20, number);
      EXPECT_TRUE(ids(shown).empty());
      EXPECT_EQ(shown.record_count(), shape.two_kinds ? 6667 : 6061);
    }
  }
}

TEST_P(BlockKeptListPages, EveryDeepPageFromEitherEdgeOfItsBlockHoldsTheRowsTheOffsetWalkFinds) {
  // A page in the far half of its block is read back from the block's far
  // edge and on past it: every page, so each side of every edge is met,
  // after rows leave a block's far end and join it.
  db().execute("DELETE FROM item WHERE id BETWEEN 2000 AND 2047");
  db().execute("UPDATE item SET kind = 'other' WHERE id BETWEEN 5100 AND 5119");
  for (const Shape& shape : shapes) {
    for (long number = 11; number <= 335; ++number) {
      SCOPED_TRACE(std::string(shape.name) + ", page " + std::to_string(number));
      ASSERT_EQ(kept_page(shape, number), offset_page(shape, number));
    }
  }
}

TEST_P(BlockKeptListPages, APageTheCallersRuleNamesIsReadInPlaceOfTheOneAsked) {
  // A rule that names the last page, as a list that keeps its place after a
  // deletion does, and one that names the first: asked from a shallow page,
  // a deep one and one far past the last. Each rule as a plain function, as
  // the usual rule it says it is, and as one it says wrongly that it is.
  const auto to_last = [](long total) { return (total + 19) / 20; };
  const auto to_first = [](long) { return 1L; };
  using Past = PageForTotal::Past;
  const struct Rule {
    const char* name;
    PageForTotal rule;
    bool to_last;
  } rules[] = {{"to the last", {to_last}, true},
               {"to the last, said", {to_last, Past::last_page}, true},
               {"to the first", {to_first}, false},
               {"to the first, said", {to_first, Past::first_page}, false},
               {"to the first, said to the last", {to_first, Past::last_page}, false}};
  for (const Shape& shape : shapes) {
    ListQuery list{"item", "id, label",
                   shape.two_kinds ? Condition{"kind IN ('list', 'more')", {}} : equal_to("kind", "list"), "id"};
    if (shape.lowest_first) list.order = "id";
    ListTotal total{.kept = &by_kind, .group = {"list"}, .more_groups = {}, .blocks = &by_kind_in_blocks};
    if (shape.two_kinds) total.more_groups = {{"more"}};
    const long rows = db().list_page(list, total, 20, 1).record_count();
    for (const Rule& rule : rules) {
      for (const long asked : {2L, 300L, 10000L}) {
        SCOPED_TRACE(std::string(shape.name) + ", " + rule.name + ", page " + std::to_string(asked));
        const RecordSet shown = db().list_page(list, total, 20, asked, rule.rule);
        EXPECT_EQ(ids(shown), offset_page(shape, rule.to_last ? to_last(rows) : 1));
        EXPECT_EQ(shown.record_count(), rows);
      }
    }
  }
}

// Each call one round trip, as PostgreSQL answers the statements of a read
// sent together: the statements run one by one on a session.
class RoundTrips : public RowSource {
 public:
  explicit RoundTrips(Session& session) : session_(session) {}

  Rows fetch(std::string_view sql, const Params& params) override {
    ++count;
    return rows_of(session_.query(sql, params));
  }
  std::vector<Rows> fetch_together(const std::vector<Statement>& reads) override {
    ++count;
    std::vector<Rows> rows;
    for (const Statement& read : reads) rows.push_back(rows_of(session_.query(read.sql, read.params)));
    return rows;
  }

  int count = 0;

 private:
  static Rows rows_of(RecordSet set) {
    Rows rows{set.columns(), {}};
    for (; !set.eof(); set.move_next()) {
      std::vector<Variant> row;
      for (const std::string& column : rows.columns) row.push_back(set[column]);
      rows.values.push_back(std::move(row));
    }
    return rows;
  }

  Session& session_;
};

TEST_P(BlockKeptListPages, APagePastTheLastIsReadWithItsCountInOneRoundTripOnPostgresql) {
  if (engine() != Engine::postgresql) GTEST_SKIP() << "PostgreSQL's round trips";
  using Past = PageForTotal::Past;
  const auto to_last = [](long total) { return std::max(1L, (total + 19) / 20); };
  const auto to_first = [](long) { return 1L; };
  const ListQuery list{"item", "id, label", equal_to("kind", "list"), "id"};
  const ListTotal with_blocks{.kept = &by_kind, .group = {"list"}, .more_groups = {}, .blocks = &by_kind_in_blocks};
  const ListTotal without_blocks{&by_kind, {"list"}};
  const struct Case {
    const char* name;
    const ListTotal& total;
    PageForTotal rule;
    bool to_last;  // else no rows
  } cases[] = {{"no rows, found by blocks", with_blocks, {}, false},
               {"no rows, no blocks", without_blocks, {}, false},
               {"the last page", with_blocks, {to_last, Past::last_page}, true},
               {"the first page", with_blocks, {to_first, Past::first_page}, false}};
  // Asked from a page that holds no rows of the whole list and of one of a
  // few rows: deep and shallow.
  for (const auto& [kept_below, asked] : {std::pair{10001, 10000L}, std::pair{101, 5L}, std::pair{101, 10000L}}) {
    db().execute("DELETE FROM item WHERE id >= ?", {Variant(kept_below)});
    const long rows = db().list_page(list, with_blocks, 20, 1).record_count();
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(rows) + " rows, page " + std::to_string(asked));
      db().transaction([&](Session& session) {
        RoundTrips trips(session);
        const RecordSet shown = run_list_page(trips, Engine::postgresql, list, c.total, 20, asked, c.rule);
        EXPECT_EQ(trips.count, 1);
        EXPECT_EQ(shown.record_count(), rows);
        EXPECT_EQ(shown.columns(), (std::vector<std::string>{"id", "label"}));
        const bool moved = c.rule.past != Past::any_page;
        EXPECT_EQ(ids(shown), moved ? offset_page(shapes[0], c.to_last ? to_last(rows) : 1) : std::vector<int>{});
      });
    }
  }
}

TEST_P(BlockKeptListPages, SeveralListsOfOnePageAreReadTogether) {
  // Two lists of one table, each on a shallow page or a deep one, and a
  // read beside them: on PostgreSQL one round trip for all three.
  const ListQuery of_list{"item", "id, label", equal_to("kind", "list"), "id"};
  const ListQuery of_more{"item", "id, label", equal_to("kind", "more"), "id"};
  const ListTotal list_total{.kept = &by_kind, .group = {"list"}, .more_groups = {}, .blocks = &by_kind_in_blocks};
  const ListTotal more_total{.kept = &by_kind, .group = {"more"}, .more_groups = {}, .blocks = &by_kind_in_blocks};
  const auto walked = [&](const char* kind, long page) {
    return ids(db().query("SELECT id FROM item WHERE kind = ? ORDER BY id DESC LIMIT 20 OFFSET ?",
                          {Variant(kind), Variant(static_cast<std::int32_t>((page - 1) * 20))}));
  };
  for (const auto& [list_page, more_page] : {std::pair{1L, 2L}, std::pair{200L, 25L}}) {
    SCOPED_TRACE("pages " + std::to_string(list_page) + " and " + std::to_string(more_page));
    db().transaction([&](Session& session) {
      RoundTrips trips(session);
      const std::vector<RecordSet> pages =
          run_list_pages(trips, engine(), {{of_list, list_total, 20, list_page}, {of_more, more_total, 20, more_page}},
                         {{"SELECT label FROM item WHERE id = ?", {Variant(7)}}});
      if (engine() == Engine::postgresql) {
        EXPECT_EQ(trips.count, 1);
      }
      ASSERT_EQ(pages.size(), 3u);
      EXPECT_EQ(text_of(pages.at(2).field("label")), "item 7");
      EXPECT_EQ(ids(pages.at(0)), walked("list", list_page));
      EXPECT_EQ(ids(pages.at(1)), walked("more", more_page));
      EXPECT_EQ(pages.at(0).absolute_page(), list_page);
      EXPECT_EQ(pages.at(1).record_count(), kept_count(session, by_kind, {"more"}));
    });
  }
}

// 6,000 rows of one list by time and key: a run of one time across block
// edges, times shared by a few rows over several days, times older than
// their ids, rows without a time among all of them, and rows of two other
// kinds; the list's total and its rows kept by time.
class TimeKeptListPages : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (IsSkipped()) return;
    migrate(db(), {SchemaStep{.id = "test.1",
                              .ddl = "CREATE TABLE stamped (id {key}, kind TEXT NOT NULL, stamp {datetime});"
                                     "CREATE INDEX stamped_newest ON stamped (kind, stamp DESC, id DESC);"
                                     "CREATE INDEX stamped_oldest ON stamped (kind, stamp, id);"
                                     "CREATE INDEX stamped_timeless_last ON stamped (kind, (stamp IS NULL), stamp DESC, id DESC)",
                              .counts = {by_kind, by_kind_and_time}}});
    insert_rows(1, 6000, [](int i) -> Variant {
      if (i % 10 == 0) return Variant::null();
      if (i <= 2500) return Variant("2024-03-01 08:00:00");
      if (i <= 4500) return Variant(time_on(2 + (i - 2500) / 600, (i - 2500) / 3 % 1200));
      return Variant(time_on(1, 6000 - i) .replace(0, 10, "2024-02-28"));
    });
  }

  static std::string time_on(int day, int minutes) {
    char text[32];
    std::snprintf(text, sizeof text, "2024-03-%02d %02d:%02d:00", day, minutes / 60 % 24, minutes % 60);
    return text;
  }

  void insert_rows(int first, int last, const std::function<Variant(int)>& stamp_of) {
    db().transaction([&](Session& session) {
      for (int i = first; i <= last; i += 200) {
        std::string sql = "INSERT INTO stamped (kind, stamp) VALUES ";
        Params params;
        for (int n = i; n <= std::min(last, i + 199); ++n) {
          sql += n == i ? "(?, ?)" : ", (?, ?)";
          params.emplace_back(n % 7 == 0 ? "other" : n % 11 == 0 ? "more" : "list");
          params.push_back(stamp_of(n));
        }
        session.execute(sql, params);
      }
    });
  }

  struct Shape {
    const char* name;
    TimeOrder order;
    const char* order_text;  // what the list's query says, as an offset walk reads it
    bool two_kinds;
  };

  static ListQuery list_of(const Shape& shape) {
    ListQuery list{"stamped", "id, stamp", kinds(shape), "id"};
    list.by_time = shape.order;
    return list;
  }

  ListTotal total_of(const Shape& shape) const {
    ListTotal total{.kept = &by_kind, .group = {"list"}, .more_groups = {}, .blocks = &by_kind_and_time};
    if (shape.two_kinds) total.more_groups = {{"more"}};
    return total;
  }

  std::vector<int> kept_page(const Shape& shape, long number) {
    return ids(db().list_page(list_of(shape), total_of(shape), 20, number));
  }

  // The whole list in its order, as a plain walk reads it; a page is its
  // slice of 20 from (number - 1) * 20.
  std::vector<int> walked_list(const Shape& shape) {
    const Condition where = kinds(shape);
    return ids(db().query("SELECT id FROM stamped WHERE " + where.text() + " ORDER BY " + shape.order_text,
                          where.params));
  }

  static std::vector<int> offset_page(const std::vector<int>& walked, long number) {
    const auto first = std::min(walked.size(), static_cast<std::size_t>((number - 1) * 20));
    const auto last = std::min(walked.size(), first + 20);
    return {walked.begin() + static_cast<long>(first), walked.begin() + static_cast<long>(last)};
  }

  static Condition kinds(const Shape& shape) {
    return shape.two_kinds ? equal_to("kind", "list") || equal_to("kind", "more") : equal_to("kind", "list");
  }

  // Every deep page up to one past the last, and one far past it.
  void expect_pages_as_the_offset_walk_shows() {
    for (const Shape& shape : shapes) {
      const std::vector<int> walked = walked_list(shape);
      const long pages = static_cast<long>(walked.size()) / 20 + 2;
      for (long number = 11; number <= pages; ++number) {
        SCOPED_TRACE(std::string(shape.name) + ", page " + std::to_string(number));
        ASSERT_EQ(kept_page(shape, number), offset_page(walked, number));
      }
      EXPECT_TRUE(kept_page(shape, 10000).empty()) << shape.name << ": far past the last page";
    }
  }

  const Shape shapes[4] = {
      {"newest first", {.column = "stamp"}, "stamp DESC, id DESC", false},
      {"oldest first", {.column = "stamp", .oldest_first = true}, "stamp, id", false},
      {"newest first, timeless last", {.column = "stamp", .timeless_last = true}, "(stamp IS NULL), stamp DESC, id DESC",
       false},
      {"two kinds, oldest first", {.column = "stamp", .oldest_first = true}, "stamp, id", true},
  };
  const KeptCount by_kind{"test_stamped_by_kind", "stamped", {}, {"kind"}};
  const KeptCount by_kind_and_time{"test_stamped_by_time", "stamped", {}, {"kind"}, SqlName("id"), SqlName("stamp")};
};

TEST_P(TimeKeptListPages, DeepPagesHoldTheRowsTheOffsetWalkFinds) {
  expect_pages_as_the_offset_walk_shows();

  // Times change, rows lose their time and gain one, leave the list and
  // join it; a whole day goes, and new rows come with times already there.
  db().execute("UPDATE stamped SET stamp = NULL WHERE id % 13 = 0 AND id < 3000");
  db().execute("UPDATE stamped SET stamp = ? WHERE id % 10 = 0 AND id > 4000", {Variant("2024-03-01 08:00:00")});
  db().execute("UPDATE stamped SET stamp = ? WHERE id BETWEEN 1000 AND 1100", {Variant("2024-03-03 00:00:00")});
  db().execute("UPDATE stamped SET kind = 'other' WHERE id % 17 = 0");
  db().execute("DELETE FROM stamped WHERE stamp >= ? AND stamp < ?",
               {Variant("2024-03-04 00:00:00"), Variant("2024-03-05 00:00:00")});
  db().execute("DELETE FROM stamped WHERE id BETWEEN 2049 AND 2300");
  insert_rows(6001, 7000, [](int i) -> Variant {
    return i % 4 == 0 ? Variant::null() : Variant(i % 2 == 0 ? "2024-03-01 08:00:00" : "2024-02-28 00:10:00");
  });
  expect_pages_as_the_offset_walk_shows();
}

TEST_P(TimeKeptListPages, ADeepPageIsReadWithItsCountInOneRoundTripOnPostgresql) {
  if (engine() != Engine::postgresql) GTEST_SKIP() << "PostgreSQL's round trips";
  for (const Shape& shape : shapes) {
    const std::vector<int> walked = walked_list(shape);
    // Pages through the rows without a time (at one end or the other), the
    // run of one time across blocks and the days of a few rows a time.
    for (const long number : {11L, 60L, 100L, 230L, static_cast<long>(walked.size() + 19) / 20}) {
      SCOPED_TRACE(std::string(shape.name) + ", page " + std::to_string(number));
      db().transaction([&](Session& session) {
        RoundTrips trips(session);
        const RecordSet shown = run_list_page(trips, Engine::postgresql, list_of(shape), total_of(shape), 20, number);
        EXPECT_EQ(ids(shown), offset_page(walked, number));
        EXPECT_EQ(trips.count, 1);
      });
    }
  }
}

TEST_P(TimeKeptListPages, APageFarPastTheLastHoldsNoRowsWithTheListsTotal) {
  for (const Shape& shape : shapes) {
    const auto rows = static_cast<long>(walked_list(shape).size());
    for (const long number : {1L << 27, 1L << 40, std::numeric_limits<long>::max()}) {
      SCOPED_TRACE(std::string(shape.name) + ", page " + std::to_string(number));
      const RecordSet shown = db().list_page(list_of(shape), total_of(shape), 20, number);
      EXPECT_TRUE(ids(shown).empty());
      EXPECT_EQ(shown.record_count(), rows);
    }
  }
}

// Rows naming a member on either of two columns: each column's count, less
// the rows naming the member on both, kept through every kind of write.
TEST_P(KeptCounts, AListOfEitherOfTwoTestsTotalsEachSideLessBoth) {
  const KeptCount by_first{"test_by_first", "pair", {}, {"first"}};
  const KeptCount by_second{"test_by_second", "pair", {}, {"second"}};
  const KeptCount by_both{"test_by_both", "pair", {}, {"first", "second"}};
  migrate(db(), {SchemaStep{.id = "test.1",
                            .ddl = "CREATE TABLE pair (id {key}, first TEXT, second TEXT)",
                            .counts = {by_first, by_second, by_both}}});
  const auto total = [&](const std::string& member) {
    const ListQuery list{"pair", "id", equal_to("first", member) || equal_to("second", member), "id"};
    const ListTotal kept{.kept = &by_first,
                         .group = {member},
                         .more_groups = {},
                         .blocks = nullptr,
                         .also = {{&by_second, {member}}},
                         .counted_twice = {{&by_both, {member, member}}}};
    const long counted = db().list_page(list, {}, 5, 1).record_count();
    EXPECT_EQ(db().list_page(list, kept, 5, 1).record_count(), counted) << member;
    return counted;
  };
  struct Write {
    const char* sql;
    long of_a, of_b;
  };
  const Write writes[] = {
      {"INSERT INTO pair (first, second) VALUES ('a', ''), ('', 'a'), ('a', 'a'), ('b', 'a'), (NULL, 'b')", 4, 2},
      {"UPDATE pair SET second = 'b' WHERE first = 'a' AND second = 'a'", 4, 3},
      {"UPDATE pair SET first = 'a' WHERE first IS NULL", 5, 3},
      {"DELETE FROM pair WHERE first = 'b'", 4, 2},
      {"DELETE FROM pair", 0, 0},
  };
  for (const Write& write : writes) {
    SCOPED_TRACE(write.sql);
    db().execute(write.sql);
    EXPECT_EQ(total("a"), write.of_a);
    EXPECT_EQ(total("b"), write.of_b);
  }
}

// The same list over 6,000 rows, a member on one side, the other or both:
// deep pages found through each side's blocks, less the blocks of both; its
// keys walked under the two tests joined, or over each test apart.
TEST_P(KeptCounts, AListOfEitherOfTwoTestsFindsItsDeepPagesThroughEachSidesBlocks) {
  const KeptCount by_first{"test_by_first", "pair", {}, {"first"}};
  const KeptCount by_second{"test_by_second", "pair", {}, {"second"}};
  const KeptCount by_both{"test_by_both", "pair", {}, {"first", "second"}};
  const KeptCount first_blocks{"test_by_first_in_blocks", "pair", {}, {"first"}, SqlName("id")};
  const KeptCount second_blocks{"test_by_second_in_blocks", "pair", {}, {"second"}, SqlName("id")};
  const KeptCount both_blocks{"test_by_both_in_blocks", "pair", {}, {"first", "second"}, SqlName("id")};
  migrate(db(), {SchemaStep{.id = "test.1",
                            .ddl = "CREATE TABLE pair (id {key}, first TEXT, second TEXT)",
                            .counts = {by_first, by_second, by_both, first_blocks, second_blocks, both_blocks}}});
  db().execute(
      "WITH RECURSIVE n (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6000) "
      "INSERT INTO pair (first, second) SELECT CASE WHEN i % 3 = 0 THEN 'b' ELSE 'a' END, "
      "CASE WHEN i % 5 = 0 THEN 'a' WHEN i % 7 = 0 THEN NULL ELSE 'c' END FROM n");
  db().execute("DELETE FROM pair WHERE id BETWEEN 2000 AND 2600");
  const auto pages_agree = [&](const std::string& member, bool walked_apart) {
    const Condition either = equal_to("first", member) || equal_to("second", member);
    ListQuery list{"pair", "id", either, "id"};
    if (walked_apart) list.either = {equal_to("first", member), equal_to("second", member)};
    const ListTotal kept{.kept = &by_first,
                         .group = {member},
                         .more_groups = {},
                         .blocks = &first_blocks,
                         .also = {{&by_second, {member}, &second_blocks}},
                         .counted_twice = {{&by_both, {member, member}, &both_blocks}}};
    for (const long number : {1L, 2L, 10L, 11L, 52L, 103L, 150L, 196L, 197L, 198L}) {
      SCOPED_TRACE(member + (walked_apart ? ", walked apart" : "") + ", page " + std::to_string(number));
      Params walked = either.params;
      walked.emplace_back(static_cast<std::int32_t>((number - 1) * 20));
      EXPECT_EQ(ids(db().list_page(list, kept, 20, number)),
                ids(db().query("SELECT id FROM pair WHERE " + either.text() + " ORDER BY id DESC LIMIT 20 OFFSET ?", walked)));
    }
  };
  for (const bool walked_apart : {false, true}) {
    pages_agree("a", walked_apart);
    pages_agree("b", walked_apart);
  }

  // A page past the last of a short list shows its last page.
  db().execute("DELETE FROM pair WHERE id > 100");
  const auto to_last = [](long total) { return std::max(1L, (total + 19) / 20); };
  ListQuery list{"pair", "id", equal_to("first", "a") || equal_to("second", "a"), "id"};
  list.either = {equal_to("first", "a"), equal_to("second", "a")};
  const ListTotal kept{.kept = &by_first,
                       .group = {"a"},
                       .more_groups = {},
                       .blocks = &first_blocks,
                       .also = {{&by_second, {"a"}, &second_blocks}},
                       .counted_twice = {{&by_both, {"a", "a"}, &both_blocks}}};
  const RecordSet last = db().list_page(list, kept, 20, 9, {to_last, PageForTotal::Past::last_page});
  EXPECT_EQ(ids(last), ids(db().query("SELECT id FROM pair WHERE first = 'a' OR second = 'a' ORDER BY id DESC "
                                      "LIMIT 20 OFFSET 60")));
  EXPECT_EQ(last.record_count(), 73);
}

LANTEVA_ON_BOTH_ENGINES(KeptCounts);
LANTEVA_ON_BOTH_ENGINES(ListPages);
LANTEVA_ON_BOTH_ENGINES(BlockKeptListPages);
LANTEVA_ON_BOTH_ENGINES(TimeKeptListPages);

}  // namespace
}  // namespace lanteva::db
