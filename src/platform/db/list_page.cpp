#include "platform/db/list_page.h"

#include "platform/db/stored_values.h"

#include <algorithm>

namespace lanteva::db {

RecordSet run_list_page(RowSource& source, const ListQuery& list, const ListTotal& total,
                        long page_size, long page) {
  const std::string table = list.table.quoted();
  const std::string key = list.key.quoted();
  if (page_size < 1) {
    throw DbError("a page must hold at least one row, not " + std::to_string(page_size) + "; list of " + table);
  }
  if (page < 1) page = 1;
  const std::string where = list.where.sql.empty() ? "" : " WHERE " + list.where.sql;

  Statement count;
  if (total.kept != nullptr) {
    Condition read = kept_count_read(*total.kept, total.group);
    // Several groups are summed in the one statement; a group never
    // counted has no row.
    if (!total.more_groups.empty()) {
      read.sql = "SELECT COALESCE((" + read.sql + "), 0)";
      for (const Params& group : total.more_groups) {
        const Condition more = kept_count_read(*total.kept, group);
        read.sql += " + COALESCE((" + more.sql + "), 0)";
        read.params.insert(read.params.end(), more.params.begin(), more.params.end());
      }
    }
    count = {read.sql, read.params};
  } else {
    count = {"SELECT COUNT(*) FROM " + table + where, list.where.params};
  }
  // A kept count has no row for a group that never had one.
  const auto counted = [](const Rows& rows) -> std::int64_t {
    return rows.values.empty() ? 0 : whole_count(rows.values.front().front());
  };

  const std::int64_t wanted_offset = rows_before_page(page, page_size);
  const std::string in_order = " ORDER BY " + (list.order.empty() ? key + " DESC" : list.order);
  const auto page_params = [&](std::int64_t offset) {
    Params params = list.where.params;
    params.push_back(whole_number_value(page_size));
    params.push_back(whole_number_value(offset));
    return params;
  };

  std::int64_t rows_in_list = 0;
  Rows rows;
  if (wanted_offset < deep_page_rows) {
    std::vector<Rows> both = source.fetch_together(
        {count, {"SELECT " + list.columns + " FROM " + table + where + in_order + " LIMIT ? OFFSET ?",
                 page_params(wanted_offset)}});
    rows_in_list = counted(both.at(0));
    rows = std::move(both.at(1));
    if (wanted_offset >= rows_in_list) rows.values.clear();  // the count decides, as on a deep page
  } else if (rows_in_list = counted(source.fetch(count.sql, count.params)); wanted_offset >= rows_in_list) {
    // Past the last page: no rows to look for, only the columns.
    rows = source.fetch("SELECT " + list.columns + " FROM " + table + " WHERE 1 = 0", {});
  } else {
    const Rows keys = source.fetch("SELECT " + key + " FROM " + table + where + in_order + " LIMIT ? OFFSET ?",
                                   page_params(wanted_offset));
    Params page_keys;
    for (const auto& found : keys.values) page_keys.push_back(found.front());
    // The list's own test again: a row may have changed since its key was read.
    Condition chosen = one_of(list.key, std::move(page_keys));
    if (!list.where.sql.empty() && !chosen.params.empty()) chosen = std::move(chosen) && list.where;
    rows = source.fetch("SELECT " + list.columns + " FROM " + table + " WHERE " + chosen.sql + in_order,
                        chosen.params);
  }
  return RecordSet::page_of(std::move(rows.columns), std::move(rows.values), static_cast<long>(rows_in_list),
                            page_size, page);
}

}  // namespace lanteva::db
