#include "platform/db/list_page.h"

#include "platform/db/stored_values.h"

#include <algorithm>

namespace lanteva::db {

namespace {

// The statement for the keys of a deep page: the list's own, or, where its
// rows are kept by blocks and it runs newest first by its key, one that
// starts inside the block holding the page's first row, so the walk is
// under a block long whatever the page.
Statement deep_page_keys(RowSource& source, const ListQuery& list, const ListTotal& total,
                         std::int64_t rows_before, long page_size) {
  const std::string key = list.key.quoted();
  const std::string in_order = " ORDER BY " + (list.order.empty() ? key + " DESC" : list.order);
  Condition chosen = list.where;
  std::int64_t walked = rows_before;
  if (total.blocks != nullptr && list.order.empty()) {
    const Condition find = kept_block_read(*total.blocks, total.group, rows_before);
    const Rows found = source.fetch(find.sql, find.params);
    if (!found.values.empty()) {
      const Condition below = less_than(list.key, whole_number_value(whole_count(found.values.front().at(0))));
      chosen = chosen.sql.empty() ? below : std::move(chosen) && below;
      walked = rows_before - whole_count(found.values.front().at(1));
    }
  }
  Statement keys{"SELECT " + key + " FROM " + list.table.quoted() + (chosen.sql.empty() ? "" : " WHERE " + chosen.sql) +
                     in_order + " LIMIT ? OFFSET ?",
                 std::move(chosen.params)};
  keys.params.push_back(whole_number_value(page_size));
  keys.params.push_back(whole_number_value(walked));
  return keys;
}

}  // namespace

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
                 page_params(wanted_offset), true}});
    rows_in_list = counted(both.at(0));
    rows = std::move(both.at(1));
    if (wanted_offset >= rows_in_list) rows.values.clear();  // the count decides, as on a deep page
  } else if (rows_in_list = counted(source.fetch(count.sql, count.params)); wanted_offset >= rows_in_list) {
    // Past the last page: no rows to look for, only the columns.
    rows = source.fetch("SELECT " + list.columns + " FROM " + table + " WHERE 1 = 0", {});
  } else {
    const Statement deep = deep_page_keys(source, list, total, wanted_offset, page_size);
    const Rows keys = source.fetch(deep.sql, deep.params);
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
