#include "platform/db/paged_query.h"

#include "platform/db/stored_values.h"

#include <algorithm>
#include <limits>
#include <string>

namespace lanteva::db {
namespace {

std::int64_t count_of(const Variant& counted) {
  switch (counted.type()) {
    case Variant::Type::Int32: return counted.as_int32();
    case Variant::Type::Double: return static_cast<std::int64_t>(counted.as_double());
    default: return 0;
  }
}

}  // namespace

std::int64_t rows_before_page(long page, long page_size) {
  if (page < 1 || page_size < 1) return 0;
  const std::int64_t pages_before = static_cast<std::int64_t>(page) - 1;
  if (pages_before > std::numeric_limits<std::int64_t>::max() / page_size) {
    return std::numeric_limits<std::int64_t>::max();
  }
  return pages_before * page_size;
}

RecordSet run_paged_query(const FetchRows& fetch, std::string_view select_sql, const Params& params,
                          long page_size, long page) {
  if (page_size < 1) {
    throw DbError("a page must hold at least one row, not " + std::to_string(page_size) +
                  "; statement: " + std::string(select_sql));
  }
  if (page < 1) page = 1;

  const Rows counted =
      fetch("SELECT COUNT(*) FROM (" + std::string(select_sql) + ") AS paged", params);
  const std::int64_t total = count_of(counted.values.at(0).at(0));

  // A page past the last reads from the end of the list: no rows, but the
  // columns, and no offset larger than the list reaches the statement.
  const std::int64_t offset = std::min(rows_before_page(page, page_size), total);
  Params page_params = params;
  page_params.push_back(whole_number_value(page_size));
  page_params.push_back(whole_number_value(offset));
  Rows rows = fetch(std::string(select_sql) + " LIMIT ? OFFSET ?", page_params);
  return RecordSet::page_of(std::move(rows.columns), std::move(rows.values), static_cast<long>(total),
                            page_size, page);
}

}  // namespace lanteva::db
