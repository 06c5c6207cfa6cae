#include "platform/db/kept_count.h"
#include "platform/db/list_page.h"
#include "platform/db/schema.h"
#include "support/test_databases.h"

#include <gtest/gtest.h>

#include <algorithm>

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

  std::vector<int> kept_page(const Shape& shape, long number) {
    ListQuery list{"item", "id, label",
                   shape.two_kinds ? Condition{"kind IN ('list', 'more')", {}} : equal_to("kind", "list"), "id"};
    if (shape.lowest_first) list.order = "id";
    ListTotal total{.kept = &by_kind, .group = {"list"}, .more_groups = {}, .blocks = &by_kind_in_blocks};
    if (shape.two_kinds) total.more_groups = {{"more"}};
    return ids(db().list_page(list, total, 20, number));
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

LANTEVA_ON_BOTH_ENGINES(KeptCounts);
LANTEVA_ON_BOTH_ENGINES(ListPages);
LANTEVA_ON_BOTH_ENGINES(BlockKeptListPages);

}  // namespace
}  // namespace lanteva::db
