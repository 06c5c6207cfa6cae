#include "platform/db/list_page.h"

#include "platform/db/stored_values.h"

#include <algorithm>
#include <optional>

namespace lanteva::db {

namespace {

// A list by its key alone, in either order; none for another order.
std::optional<KeyOrder> key_order_of(const ListQuery& list) {
  if (list.order.empty()) return KeyOrder::highest_first;
  if (list.order == list.key.text() || list.order == list.key.quoted()) return KeyOrder::lowest_first;
  return std::nullopt;
}

// The statement for the keys of a deep page: the list's own, or, where its
// rows are kept by blocks and it runs by its key alone, one that starts
// inside the block holding the page's first row, so the walk is under a
// block long whatever the page.
Statement deep_page_keys(RowSource& source, const ListQuery& list, const ListTotal& total,
                         std::int64_t rows_before, long page_size) {
  const std::string key = list.key.quoted();
  const std::string in_order = " ORDER BY " + (list.order.empty() ? key + " DESC" : list.order);
  Condition chosen = list.where;
  std::int64_t walked = rows_before;
  const std::optional<KeyOrder> order = key_order_of(list);
  std::optional<Condition> find;
  if (total.blocks != nullptr && order) {
    std::vector<Params> groups{total.group};
    groups.insert(groups.end(), total.more_groups.begin(), total.more_groups.end());
    find = kept_block_read(*total.blocks, groups, rows_before, *order);
  } else if (total.blocks_by && order == KeyOrder::lowest_first) {
    find = total.blocks_by(rows_before);
  }
  if (find) {
    const Rows found = source.fetch(find->sql, find->params);
    if (!found.values.empty()) {
      const Variant bound = whole_number_value(whole_count(found.values.front().at(0)));
      const Condition inside = *order == KeyOrder::highest_first ? less_than(list.key, bound)
                                                                 : at_least(list.key, bound);
      chosen = chosen.sql.empty() ? inside : std::move(chosen) && inside;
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

// The kept count's read: one group, or several groups and counts added up
// (and the rows counted twice taken away) in the one statement; a group
// never counted has no row.
Statement kept_total_read(const ListTotal& total) {
  Condition read = kept_count_read(*total.kept, total.group);
  if (total.more_groups.empty() && total.also.empty() && total.counted_twice.empty()) return {read.sql, read.params};
  read.sql = "SELECT COALESCE((" + read.sql + "), 0)";
  const auto add = [&](const KeptGroup& part, std::string_view sign) {
    const Condition more = kept_count_read(*part.kept, part.group);
    read.sql += std::string(sign) + "COALESCE((" + more.sql + "), 0)";
    read.params.insert(read.params.end(), more.params.begin(), more.params.end());
  };
  for (const Params& group : total.more_groups) add({total.kept, group}, " + ");
  for (const KeptGroup& part : total.also) add(part, " + ");
  for (const KeptGroup& part : total.counted_twice) add(part, " - ");
  return {read.sql, read.params};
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

  const Statement count = total.kept != nullptr ? kept_total_read(total)
                          : total.counted_by     ? *total.counted_by
                                                 : Statement{"SELECT COUNT(*) FROM " + table + where, list.where.params};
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
