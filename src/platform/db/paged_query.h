// The one way both engines read a page of a list: a count over the whole
// select, then only the rows of the page.
#pragma once

#include "platform/db/database.h"

#include <cstdint>
#include <functional>

namespace lanteva::db {

// What an engine reads for one statement, before it becomes a RecordSet.
struct Rows {
  std::vector<std::string> columns;
  std::vector<std::vector<Variant>> values;
};
using FetchRows = std::function<Rows(std::string_view sql, const Params& params)>;

// Rows before a page: (page - 1) * page_size in 64 bits, pages below 1 as 1;
// saturates rather than overflow for absurd page numbers.
std::int64_t rows_before_page(long page, long page_size);

// The select without its own last ORDER BY: what a count of it needs.
std::string_view without_order_by(std::string_view select_sql);

RecordSet run_paged_query(const FetchRows& fetch, std::string_view select_sql, const Params& params,
                          long page_size, long page);

}  // namespace lanteva::db
