// The one way both engines read a page of a list: a count over the whole
// select, then only the rows of the page.
#pragma once

#include "platform/db/database.h"

#include <cstdint>

namespace lanteva::db {

// What an engine reads for one statement, before it becomes a RecordSet.
struct Rows {
  std::vector<std::string> columns;
  std::vector<std::vector<Variant>> values;
};
struct Statement {
  std::string sql;
  Params params;
  // One plan serves it whatever its values (a list's rows near its start,
  // over the index of its order): PostgreSQL plans it once per connection
  // rather than anew for each LIMIT and OFFSET, which cost more than the read.
  // Not for a read whose best plan depends on a value, as a range's does.
  bool planned_once = false;
};

// How an engine reads rows: one statement, or several reads whose rows
// come back together (PostgreSQL sends them at once: one round trip).
class RowSource {
 public:
  virtual ~RowSource() = default;
  virtual Rows fetch(std::string_view sql, const Params& params) = 0;
  // One after another unless the engine does better.
  virtual std::vector<Rows> fetch_together(const std::vector<Statement>& reads);
};

// Until this many rows before the page, the count does not decide how the
// page is read, so the count and the rows are read together; a page past
// the last then looks through fewer than this many rows to find none.
inline constexpr std::int64_t deep_page_rows = 200;

// Rows before a page: (page - 1) * page_size in 64 bits, pages below 1 as 1;
// saturates rather than overflow for absurd page numbers.
std::int64_t rows_before_page(long page, long page_size);

// The select without its own last ORDER BY: what a count of it needs.
std::string_view without_order_by(std::string_view select_sql);

RecordSet run_paged_query(RowSource& source, std::string_view select_sql, const Params& params,
                          long page_size, long page);

}  // namespace lanteva::db
