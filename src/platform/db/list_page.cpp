#include "platform/db/list_page.h"

#include "platform/db/stored_values.h"

#include <algorithm>

namespace lanteva::db {

RecordSet run_list_page(const FetchRows& fetch, const ListQuery& list, const ListTotal& total,
                        long page_size, long page) {
  const std::string table = list.table.quoted();
  const std::string key = list.key.quoted();
  if (page_size < 1) {
    throw DbError("a page must hold at least one row, not " + std::to_string(page_size) + "; list of " + table);
  }
  if (page < 1) page = 1;
  const std::string where = list.where.sql.empty() ? "" : " WHERE " + list.where.sql;

  std::int64_t rows_in_list = 0;
  if (total.kept != nullptr) {
    const auto add_group = [&](const Params& group) {
      const Condition read = kept_count_read(*total.kept, group);
      const Rows counted = fetch(read.sql, read.params);
      if (!counted.values.empty()) rows_in_list += whole_count(counted.values.front().front());
    };
    add_group(total.group);
    for (const Params& group : total.more_groups) add_group(group);
  } else {
    rows_in_list = whole_count(fetch("SELECT COUNT(*) FROM " + table + where, list.where.params).values.at(0).at(0));
  }

  const std::int64_t offset = std::min(rows_before_page(page, page_size), rows_in_list);
  const std::string in_order = " ORDER BY " + (list.order.empty() ? key + " DESC" : list.order);
  Params page_params = list.where.params;
  page_params.push_back(whole_number_value(page_size));
  page_params.push_back(whole_number_value(offset));

  Rows rows;
  if (offset >= rows_in_list) {
    // Past the last page: no rows to look for, only the columns.
    rows = fetch("SELECT " + list.columns + " FROM " + table + " WHERE 1 = 0", {});
  } else if (offset < deep_page_rows) {
    rows = fetch("SELECT " + list.columns + " FROM " + table + where + in_order + " LIMIT ? OFFSET ?",
                 page_params);
  } else {
    const Rows keys =
        fetch("SELECT " + key + " FROM " + table + where + in_order + " LIMIT ? OFFSET ?", page_params);
    Params page_keys;
    for (const auto& found : keys.values) page_keys.push_back(found.front());
    // The list's own test again: a row may have changed since its key was read.
    Condition chosen = one_of(list.key, std::move(page_keys));
    if (!list.where.sql.empty() && !chosen.params.empty()) chosen = std::move(chosen) && list.where;
    rows = fetch("SELECT " + list.columns + " FROM " + table + " WHERE " + chosen.sql + in_order, chosen.params);
  }
  return RecordSet::page_of(std::move(rows.columns), std::move(rows.values), static_cast<long>(rows_in_list),
                            page_size, page);
}

}  // namespace lanteva::db
