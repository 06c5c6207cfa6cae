#include "platform/db/paged_query.h"

#include "platform/db/kept_count.h"
#include "platform/db/stored_values.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <string>

namespace lanteva::db {

std::string_view without_order_by(std::string_view select_sql) {
  // The last ORDER BY outside quotes and parentheses, if any; an ORDER BY
  // of a sub-select stays, since its LIMIT may depend on it.
  std::size_t cut = select_sql.size();
  int depth = 0;
  char quote = 0;
  for (std::size_t i = 0; i < select_sql.size(); ++i) {
    const char c = select_sql[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      --depth;
    } else if (depth == 0 && (c == 'O' || c == 'o') && (i == 0 || std::isspace(static_cast<unsigned char>(select_sql[i - 1])))) {
      std::size_t at = i;
      auto word = [&](std::string_view expected) {
        for (const char e : expected) {
          if (at >= select_sql.size() || std::toupper(static_cast<unsigned char>(select_sql[at])) != e) return false;
          ++at;
        }
        return true;
      };
      if (!word("ORDER") || at >= select_sql.size() || !std::isspace(static_cast<unsigned char>(select_sql[at]))) continue;
      while (at < select_sql.size() && std::isspace(static_cast<unsigned char>(select_sql[at]))) ++at;
      if (word("BY")) cut = i;
    }
  }
  return select_sql.substr(0, cut);
}

std::int64_t rows_before_page(long page, long page_size) {
  if (page < 1 || page_size < 1) return 0;
  const std::int64_t pages_before = static_cast<std::int64_t>(page) - 1;
  if (pages_before > std::numeric_limits<std::int64_t>::max() / page_size) {
    return std::numeric_limits<std::int64_t>::max();
  }
  return pages_before * page_size;
}

std::vector<Rows> RowSource::fetch_together(const std::vector<Statement>& reads) {
  std::vector<Rows> rows;
  rows.reserve(reads.size());
  for (const Statement& read : reads) rows.push_back(fetch(read.sql, read.params));
  return rows;
}

RecordSet run_paged_query(RowSource& source, std::string_view select_sql, const Params& params,
                          long page_size, long page) {
  if (page_size < 1) {
    throw DbError("a page must hold at least one row, not " + std::to_string(page_size) +
                  "; statement: " + std::string(select_sql));
  }
  if (page < 1) page = 1;

  // Sorting rows only to count them would read the whole list in order.
  const Statement count{"SELECT COUNT(*) FROM (" + std::string(without_order_by(select_sql)) + ") AS paged", params};
  const auto page_read = [&](std::int64_t offset) {
    Statement read{std::string(select_sql) + " LIMIT ? OFFSET ?", params};
    read.params.push_back(whole_number_value(page_size));
    read.params.push_back(whole_number_value(offset));
    return read;
  };

  const std::int64_t wanted_offset = rows_before_page(page, page_size);
  std::int64_t total = 0;
  Rows rows;
  if (wanted_offset < deep_page_rows) {
    std::vector<Rows> both = source.fetch_together({count, page_read(wanted_offset)});
    total = whole_count(both.at(0).values.at(0).at(0));
    rows = std::move(both.at(1));
    if (wanted_offset >= total) rows.values.clear();  // the count decides, as on a deep page
  } else {
    total = whole_count(source.fetch(count.sql, count.params).values.at(0).at(0));
    // A page past the last reads from the end of the list: no rows, but the
    // columns, and no offset larger than the list reaches the statement.
    const Statement read = page_read(std::min(wanted_offset, total));
    rows = source.fetch(read.sql, read.params);
  }
  return RecordSet::page_of(std::move(rows.columns), std::move(rows.values), static_cast<long>(total),
                            page_size, page);
}

}  // namespace lanteva::db
