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

// 10,000 rows over ten blocks of keys, a third outside the list; the list's
// total and its blocks kept.
class BlockKeptListPages : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (IsSkipped()) return;
    make_items(db(), {by_kind, by_kind_in_blocks});
    db().execute(
        "WITH RECURSIVE n (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
        "INSERT INTO item (kind, label) SELECT CASE WHEN i % 3 = 0 THEN 'other' ELSE 'list' END, 'item ' || i FROM n");
  }

  std::vector<int> kept_page(long number) {
    const ListQuery list{"item", "id, label", equal_to("kind", "list"), "id"};
    return ids(db().list_page(list, ListTotal{.kept = &by_kind, .group = {"list"}, .more_groups = {}, .blocks = &by_kind_in_blocks}, 20, number));
  }

  std::vector<int> offset_page(long number) {
    return ids(db().query("SELECT id FROM item WHERE kind = 'list' ORDER BY id DESC LIMIT 20 OFFSET ?",
                          {Variant(static_cast<std::int32_t>((number - 1) * 20))}));
  }

  void expect_pages_as_the_offset_walk_shows(const std::vector<long>& numbers) {
    for (const long number : numbers) {
      SCOPED_TRACE("page " + std::to_string(number));
      EXPECT_EQ(kept_page(number), offset_page(number));
    }
  }

  const KeptCount by_kind{"test_items_by_kind", "item", {}, {"kind"}};
  const KeptCount by_kind_in_blocks{"test_items_by_kind_in_blocks", "item", {}, {"kind"}, SqlName("id")};
};

TEST_P(BlockKeptListPages, DeepPagesHoldTheRowsTheOffsetWalkFinds) {
  // The first deep page, pages across a block's edge, the last two and one past.
  const std::vector<long> pages = {11, 52, 103, 104, 205, 333, 334, 335};
  expect_pages_as_the_offset_walk_shows(pages);

  // Rows leave the list in the blocks before the deep pages: deleted, moved
  // out, and a whole block gone.
  db().execute("DELETE FROM item WHERE id BETWEEN 9100 AND 9400");
  db().execute("UPDATE item SET kind = 'other' WHERE id % 7 = 0 AND id > 5000");
  db().execute("DELETE FROM item WHERE id >= 7168 AND id < 8192");
  expect_pages_as_the_offset_walk_shows(pages);
  EXPECT_TRUE(kept_page(10000).empty()) << "far past the last page";
}

LANTEVA_ON_BOTH_ENGINES(KeptCounts);
LANTEVA_ON_BOTH_ENGINES(ListPages);
LANTEVA_ON_BOTH_ENGINES(BlockKeptListPages);

}  // namespace
}  // namespace lanteva::db
