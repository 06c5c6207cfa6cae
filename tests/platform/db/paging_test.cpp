/*
 * Tests reading a list one page at a time and the count that goes with it. query_page returns the
 * rows of one page together with the size of the whole list, from which the number of pages
 * follows. The fixture fills one table with a list and some rows outside it, and the tests ask for
 * pages inside, past and before the list, for an empty list and for a failing statement. A last
 * test checks the text that without_order_by leaves of a select.
 */
#include "platform/db/paged_query.h"
#include "support/test_databases.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace lanteva::db {
namespace {

using test_support::EngineTest;

// 25 rows of the list (n = 1..25) and 5 rows of another that the list's
// condition leaves out.
class DatabasePaging : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // A skip in the base SetUp only returns from that function, so without this check the lines
    // below would still run.
    if (IsSkipped()) return;
    db().execute("CREATE TABLE entry (n INTEGER, kind TEXT)");
    db().transaction([](Session& session) {
      for (int n = 1; n <= 30; ++n) {
        session.execute("INSERT INTO entry (n, kind) VALUES (?, ?)", {n, n <= 25 ? "list" : "other"});
      }
    });
  }

  RecordSet page(long number) {
    return db().query_page("SELECT n FROM entry WHERE kind = ? ORDER BY n", {"list"}, 10, number);
  }
};

// Takes its own copy of the record set, so walking to eof does not move the caller's, which may be
// const.
std::vector<int> values(RecordSet rows) {
  std::vector<int> found;
  for (; !rows.eof(); rows.move_next()) found.push_back(rows["n"].as_int32());
  return found;
}

std::vector<int> run(int first, int count) {
  std::vector<int> numbers;
  for (int n = first; n < first + count; ++n) numbers.push_back(n);
  return numbers;
}

TEST_P(DatabasePaging, APageHoldsItsRowsAndCountsTheWholeList) {
  struct Case {
    long page;
    long shown_as;
    std::vector<int> rows;
  };
  // Page 3 holds the remaining five rows, 21 to 25. Page 4 is empty but keeps its number, while 0
  // and -7 are read as page 1.
  const Case cases[] = {
      {1, 1, run(1, 10)},      {2, 2, run(11, 10)},      {3, 3, run(21, 5)},
      {4, 4, {}},              {0, 1, run(1, 10)},       {-7, 1, run(1, 10)},
      {LONG_MAX, LONG_MAX, {}},  // the offset must not overflow
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("page " + std::to_string(c.page));
    const RecordSet rows = page(c.page);
    // The totals hold for an empty page too, so they cannot be taken from the rows returned: 25
    // rows at 10 a page make 3 pages.
    EXPECT_EQ(rows.record_count(), 25);
    EXPECT_EQ(rows.page_count(), 3);
    EXPECT_EQ(rows.absolute_page(), c.shown_as);
    EXPECT_EQ(values(rows), c.rows);
  }
}

TEST_P(DatabasePaging, AnEmptyListHasNoPages) {
  const RecordSet rows = db().query_page("SELECT n FROM entry WHERE kind = ?", {"none"}, 10, 1);
  EXPECT_TRUE(rows.eof());
  EXPECT_EQ(rows.record_count(), 0);
  EXPECT_EQ(rows.page_count(), 0);
  EXPECT_TRUE(rows.has_column("n"));

  // A page size of 0 is refused with an error, since no number of pages could be worked out from
  // it.
  EXPECT_THROW(db().query_page("SELECT n FROM entry", {}, 0, 1), DbError);
}

// The count and the rows may go to the server together; a failure among
// them is still the statement's own, and the pooled connections go on.
TEST_P(DatabasePaging, AFailedPageReadSaysWhyInOrOutOfATransaction) {
  const auto fails_naming_the_column = [](const std::function<void()>& read) {
    try {
      read();
      ADD_FAILURE() << "the read did not fail";
    } catch (const DbError& error) {
      // The message must name the missing column, so an error that merely follows from the failed
      // read would not pass.
      EXPECT_NE(std::string(error.what()).find("missing"), std::string::npos) << error.what();
    }
  };
  fails_naming_the_column([&] { db().query_page("SELECT missing FROM entry", {}, 10, 1); });
  fails_naming_the_column(
      [&] { db().transaction([](Session& session) { session.query_page("SELECT missing FROM entry", {}, 10, 1); }); });
  // Several good reads follow the failures, so a connection left in a failed state or with unread
  // results would show here.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(values(page(1)), run(1, 10));
}

TEST(CountedSelect, LosesOnlyItsOwnLastOrderBy) {
  // The cut is made right before the ORDER, so the space ahead of it stays. Letter case and extra
  // spaces between the two words do not matter, but an ORDER BY inside parentheses or quotes, or
  // letters within a longer name, are left alone.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"SELECT n FROM entry ORDER BY n", "SELECT n FROM entry "},
      {"SELECT n FROM entry WHERE kind = ? order  by n DESC", "SELECT n FROM entry WHERE kind = ? "},
      {"SELECT n FROM entry", "SELECT n FROM entry"},
      {"SELECT n FROM (SELECT n FROM entry ORDER BY n LIMIT 3) AS t", "SELECT n FROM (SELECT n FROM entry ORDER BY n LIMIT 3) AS t"},
      {"SELECT n FROM entry WHERE name = ' ORDER BY x'", "SELECT n FROM entry WHERE name = ' ORDER BY x'"},
      {"SELECT border_by FROM entry", "SELECT border_by FROM entry"},
  };
  for (const auto& [select, counted] : cases) EXPECT_EQ(without_order_by(select), counted) << select;
}

LANTEVA_ON_BOTH_ENGINES(DatabasePaging);

}  // namespace
}  // namespace lanteva::db
