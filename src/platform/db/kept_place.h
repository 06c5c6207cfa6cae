// Where the row at some place of a list lies among the rows a kept count
// holds for it (blocks of keys, days, times), found by reading those kept
// rows in the list's order from the nearer end of the list and adding them
// up in the program, a few at a time. On SQLite, which waits for no server,
// reading the few kept rows before the place costs less than one statement
// that sums all of them: each kept row a statement reads costs about as
// much as a row it returns, and a window over them costs four times that.
#pragma once

#include "platform/db/paged_query.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace lanteva::db {

// One run of kept rows: a select of the columns the list's order goes by,
// then the rows kept (n), ending in its ORDER BY; its n taken away from the
// others' where taken_away (rows the list would otherwise hold twice).
// Several runs are merged by those columns.
struct KeptRun {
  Statement select;
  bool taken_away = false;
};

struct KeptPlace {
  std::vector<Variant> at;   // the order's columns of the kept row
  std::int64_t rows_over;    // rows of the list before it
  std::int64_t rows;         // rows it holds
};

// The runs in the list's order (from_bottom false) or the reverse; each
// column of the order descending or not, from the top.
struct KeptRuns {
  std::function<std::vector<KeptRun>(bool from_bottom)> runs;
  std::vector<bool> descending;
};

// The kept row holding the row rows_before rows from the top of a list of
// rows_in_list rows; none where the kept rows do not reach it (they
// changed, or disagree with the count).
std::optional<KeptPlace> find_kept_place(RowSource& source, const KeptRuns& kept, std::int64_t rows_before,
                                         std::int64_t rows_in_list);

}  // namespace lanteva::db
