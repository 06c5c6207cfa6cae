/*
 * Tests the record set as a cursor over rows held in memory, without a database. The tests move it
 * between the place before the first row and the place after the last, read fields by name, and
 * divide the rows into pages. A set built from all its rows works out its page from the cursor,
 * while one built by page_of holds a single page and is told the size of the list.
 */
#include "platform/db/record_set.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace lanteva::db {
namespace {

RecordSet numbers(int count) {
  std::vector<std::vector<Variant>> rows;
  for (int n = 1; n <= count; ++n) rows.push_back({Variant(n)});
  return RecordSet({"n"}, std::move(rows));
}

int current(const RecordSet& rows) { return rows["n"].as_int32(); }

TEST(RecordSet, MovesBetweenBofAndEofWithoutPassingThem) {
  RecordSet rows = numbers(3);
  EXPECT_FALSE(rows.bof());
  EXPECT_EQ(current(rows), 1);
  rows.move_next();
  EXPECT_EQ(current(rows), 2);
  // The cursor stops just before the first row however far it is sent, so a single move_next is
  // enough to reach row 1 again.
  rows.move(-5);
  EXPECT_TRUE(rows.bof());
  EXPECT_FALSE(rows.eof());
  rows.move_next();  // from before the first row to the first
  EXPECT_EQ(current(rows), 1);
  rows.move(10);
  EXPECT_TRUE(rows.eof());
  rows.move_next();
  EXPECT_TRUE(rows.eof());
  rows.move(-1);
  EXPECT_EQ(current(rows), 3);
  rows.move_first();
  EXPECT_EQ(current(rows), 1);
  // Adding this distance to the position would overflow a long, so the move has to be limited
  // before the sum is made.
  rows.move(LONG_MAX);
  EXPECT_TRUE(rows.eof());
  rows.move(LONG_MIN);
  EXPECT_TRUE(rows.bof());

  const RecordSet none({"n"}, {});
  EXPECT_TRUE(none.bof());
  EXPECT_TRUE(none.eof());
}

TEST(RecordSet, ReadingWithoutACurrentRowOrAnUnknownFieldNamesTheField) {
  RecordSet rows = numbers(1);
  try {
    (void)rows["price"];
    FAIL() << "an unknown field was read";
  } catch (const VbError& error) {
    EXPECT_NE(std::string(error.what()).find("\"price\""), std::string::npos) << error.what();
  }
  rows.move_next();
  // Column n would match "N", so this failure comes from the missing row alone, and the message
  // must repeat the name as the caller wrote it.
  try {
    (void)rows["N"];
    FAIL() << "a field was read at eof";
  } catch (const VbError& error) {
    EXPECT_NE(std::string(error.what()).find("\"N\""), std::string::npos) << error.what();
  }
}

TEST(RecordSet, FindsEveryColumnByNameWithoutRegardToCase) {
  // Enough columns that names share slots of the lookup, one name twice.
  std::vector<std::string> columns;
  std::vector<Variant> row;
  for (int n = 0; n < 40; ++n) {
    columns.push_back("Col" + std::to_string(n));
    row.emplace_back(n);
  }
  // Equals Col7 when case is ignored but holds -1, so a lookup that found the later column would
  // be noticed.
  columns.push_back("COL7");
  row.emplace_back(-1);
  const RecordSet rows(columns, {row});

  for (int n = 0; n < 40; ++n) {
    const std::string name = "col" + std::to_string(n);
    EXPECT_EQ(rows[name], Variant(n)) << name;
    EXPECT_TRUE(rows.has_column("COL" + std::to_string(n))) << name;
  }
  EXPECT_EQ(rows["cOl7"], Variant(7)) << "of two columns of one name, the first";
  EXPECT_FALSE(rows.has_column("col40"));
  EXPECT_FALSE(rows.has_column("col"));
  EXPECT_FALSE(rows.has_column(""));
  EXPECT_FALSE(RecordSet().has_column("n"));
}

// The same buffer holds different names in turn, with the same address and length, so a lookup
// that remembers earlier names must compare their text and not just where they lie.
TEST(RecordSet, ANameWrittenWhereAnotherLayFindsItsOwnColumn) {
  const RecordSet rows({"id", "name", "na"}, {{Variant(1), Variant("a"), Variant(2)}});
  char name[] = "id";
  EXPECT_EQ(rows[name], Variant(1));
  std::memcpy(name, "NA", 2);
  EXPECT_EQ(rows[name], Variant(2));
  EXPECT_THROW((void)rows[std::string_view(name, 1)], VbError) << "no column \"N\"";
  std::memcpy(name, "id", 2);
  EXPECT_EQ(rows[name], Variant(1));
}

TEST(RecordSet, PagesRowsHeldInMemory) {
  RecordSet rows = numbers(25);
  rows.set_page_size(10);
  EXPECT_EQ(rows.record_count(), 25);
  EXPECT_EQ(rows.page_count(), 3);
  // Page 3 starts at row (3 - 1) * 10 + 1 = 21; one step back is row 20, which belongs to page 2.
  rows.set_absolute_page(3);
  EXPECT_EQ(current(rows), 21);
  EXPECT_EQ(rows.absolute_page(), 3);
  rows.move(-1);
  EXPECT_EQ(rows.absolute_page(), 2);
  EXPECT_THROW(rows.set_absolute_page(4), VbError);
  EXPECT_THROW(rows.set_absolute_page(0), VbError);
  EXPECT_THROW(rows.set_page_size(0), VbError);

  RecordSet even = numbers(20);
  even.set_page_size(10);
  EXPECT_EQ(even.page_count(), 2);
  EXPECT_EQ(RecordSet({"n"}, {}).page_count(), 0);

  RecordSet one_page = numbers(3);
  // Rounding up by adding the page size less one to the count would overflow here.
  one_page.set_page_size(LONG_MAX);
  EXPECT_EQ(one_page.page_count(), 1);
}

TEST(RecordSet, APageOfAListCountsTheWholeList) {
  // The list has 25 rows at 10 a page and this is page 2, of which two rows are given. The page
  // number stays 2 even at eof, and another page cannot be chosen because its rows are not held.
  RecordSet page = RecordSet::page_of({"n"}, {{Variant(11)}, {Variant(12)}}, 25, 10, 2);
  EXPECT_EQ(page.record_count(), 25);
  EXPECT_EQ(page.page_count(), 3);
  EXPECT_EQ(page.absolute_page(), 2);
  EXPECT_EQ(current(page), 11);
  page.move(5);
  EXPECT_TRUE(page.eof());
  EXPECT_EQ(page.absolute_page(), 2);
  page.set_absolute_page(2);
  EXPECT_EQ(current(page), 11);
  EXPECT_THROW(page.set_absolute_page(1), VbError);
}

}  // namespace
}  // namespace lanteva::db
