// A page of a list of one table, newest first by the table's key or in an
// order an index serves, whose total comes from a kept count where one
// serves: the cost of a page does not grow with the table. Deep pages read
// the keys of the page first, over the list's index, and then only those rows.
#pragma once

#include "platform/db/kept_count.h"
#include "platform/db/paged_query.h"

#include <functional>
#include <optional>

namespace lanteva::db {

// A list by a date-time column, then by its key the same way: newest first
// ("t DESC, id DESC") or oldest first ("t, id"). Rows without a time stand
// where the engine sorts NULL (SQLite: below every time, PostgreSQL: above),
// or last on both ("(t IS NULL), t DESC, id DESC").
struct TimeOrder {
  SqlName column;
  bool oldest_first = false;
  bool timeless_last = false;
};

struct ListQuery {
  SqlName table;
  std::string columns;  // the select list, written by the code
  Condition where;      // empty: every row
  SqlName key;          // unique and never reused; the list runs from the highest down
  // Another order, written by the code ("price DESC, id DESC"): one an index
  // of the filter serves, ending in the key so that pages never share a row.
  std::string order = {};
  // Or by a time, then the key: the order written from it (order empty).
  std::optional<TimeOrder> by_time = std::nullopt;
  // For a list by its key whose rows pass any of several tests (where holds
  // them all), the tests, each served by an index that ends in the key: a
  // page's keys are read over each test's index and merged, so a page reads
  // its offset and rows from each whatever share of the table they hold.
  std::vector<Condition> either = {};
};

// One group of a kept count.
struct KeptGroup {
  const KeptCount* kept;
  Params group;
  // The same rows kept by blocks of the list's key, for deep pages.
  const KeptCount* blocks = nullptr;
};

// The list's total: the kept count's group, or (no count) a COUNT of the
// list, for filters no count can hold, such as free-text searches.
struct ListTotal {
  const KeptCount* kept = nullptr;
  Params group;
  // Further groups of the same count whose rows the list also holds, as a
  // list of two kinds of a column: their counts are added.
  std::vector<Params> more_groups = {};
  // The list's rows kept by blocks of its key, with the list's own tests and
  // the same groups: deep pages of a list by its key alone (highest first,
  // or lowest first) find their first key by summing blocks rather than
  // walking the rows before it. For a list by time, a count kept by that
  // time (KeptCount::by_time) too.
  const KeptCount* blocks = nullptr;
  // A list of rows that pass either of two tests: the other test's count is
  // added and the count of rows passing both taken away (and their blocks,
  // where each names them, for a list by its key with blocks).
  std::vector<KeptGroup> also = {};
  std::vector<KeptGroup> counted_twice = {};
  // Counts kept some other way (per day, say) than a KeptCount: the read of
  // the total, and, for a list lowest first by its key, the statement that
  // finds where the row rows_before rows from the top lies, answering as
  // kept_block_read does; such a list finds its first page through it too.
  std::optional<Statement> counted_by = std::nullopt;
  std::function<Statement(std::int64_t rows_before)> blocks_by = {};
};

// From deep_page_rows rows before the page on, the keys are read first.
// With page_for_total, the page it names is read instead of `page` where
// they differ; a deep page's count is read first, so it costs no wasted read.
RecordSet run_list_page(RowSource& source, Engine engine, const ListQuery& list, const ListTotal& total,
                        long page_size, long page, const PageForTotal& page_for_total = {});

// One of several lists a page shows, as run_list_page takes it.
struct ListPageAsk {
  const ListQuery& list;
  const ListTotal& total;
  long page_size;
  long page;
  PageForTotal page_for_total = {};
};

// The pages of several lists, their first reads sent together with the
// reads `beside`: on PostgreSQL one round trip for all of them where each
// list needs only one. The pages, then a record set of each read beside.
std::vector<RecordSet> run_list_pages(RowSource& source, Engine engine, const std::vector<ListPageAsk>& asks,
                                      const std::vector<Statement>& beside = {});

}  // namespace lanteva::db
