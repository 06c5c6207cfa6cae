#include "platform/db/list_page.h"

#include "platform/db/stored_values.h"

#include <algorithm>

namespace lanteva::db {

namespace {

// The statement for the keys of a deep page: the list's own, or, where its
// rows are kept by blocks and it runs newest first by its key, one that
// starts inside the block holding the page's first row, so the walk is
// under a block long whatever the page.
Condition deep_page_keys(const FetchRows& fetch, const ListQuery& list, const ListTotal& total,
                         std::int64_t rows_before, long page_size) {
  const std::string key = list.key.quoted();
  const std::string in_order = " ORDER BY " + (list.order.empty() ? key + " DESC" : list.order);
  Condition chosen = list.where;
  std::int64_t walked = rows_before;
  if (total.blocks != nullptr && list.order.empty()) {
    const Condition find = kept_block_read(*total.blocks, total.group, rows_before);
    const Rows found = fetch(find.sql, find.params);
    if (!found.values.empty()) {
      const Condition below{key + " < ?", {whole_number_value(whole_count(found.values.front().at(0)))}};
      chosen = chosen.sql.empty() ? below : std::move(chosen) && below;
      walked = rows_before - whole_count(found.values.front().at(1));
    }
  }
  Condition keys{"SELECT " + key + " FROM " + list.table.quoted() + (chosen.sql.empty() ? "" : " WHERE " + chosen.sql) +
                     in_order + " LIMIT ? OFFSET ?",
                 std::move(chosen.params)};
  keys.params.push_back(whole_number_value(page_size));
  keys.params.push_back(whole_number_value(walked));
  return keys;
}

}  // namespace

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
    const Condition read = kept_count_read(*total.kept, total.group);
    const Rows counted = fetch(read.sql, read.params);
    if (!counted.values.empty()) rows_in_list = whole_count(counted.values.front().front());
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
    const Condition deep = deep_page_keys(fetch, list, total, offset, page_size);
    const Rows keys = fetch(deep.sql, deep.params);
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
