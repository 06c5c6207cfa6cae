#include "platform/db/list_page.h"

#include "platform/db/stored_values.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace lanteva::db {

namespace {

// A list by its key alone, in either order; none for another order.
std::optional<KeyOrder> key_order_of(const ListQuery& list) {
  if (list.by_time) return std::nullopt;
  if (list.order.empty()) return KeyOrder::highest_first;
  if (list.order == list.key.text() || list.order == list.key.quoted()) return KeyOrder::lowest_first;
  return std::nullopt;
}

std::string time_then_key(const TimeOrder& by, SqlName key) {
  const std::string way = by.oldest_first ? "" : " DESC";
  return by.column.quoted() + way + ", " + key.quoted() + way;
}

std::string order_of(const ListQuery& list) {
  if (!list.by_time) return list.order.empty() ? list.key.quoted() + " DESC" : list.order;
  if (!list.order.empty()) {
    throw DbError("the list of " + list.table.quoted() + " is by time, which writes its order; it names \"" +
                  list.order + "\" as well: give one of the two");
  }
  const TimeOrder& by = *list.by_time;
  return (by.timeless_last ? "(" + by.column.quoted() + " IS NULL), " : "") + time_then_key(by, list.key);
}

Condition all_of(Condition left, Condition right) {
  if (left.text().empty()) return right;
  if (right.text().empty()) return left;
  return std::move(left) && right;
}

// A stretch of the list whose keys a deep page reads, in the list's order;
// a page reads on into the next stretch when one ends before it is full.
struct KeyStretch {
  Condition where;
  std::string order;
};

struct DeepStart {
  std::vector<KeyStretch> stretches;
  std::int64_t walked;  // rows of the first stretch before the page
};

std::vector<Params> groups_of(const ListTotal& total) {
  std::vector<Params> groups{total.group};
  groups.insert(groups.end(), total.more_groups.begin(), total.more_groups.end());
  return groups;
}

// How a deep page finds where its keys start through kept counts: the read
// of its place, and the start made from the row that read finds.
struct PlaceRead {
  Statement find;
  std::function<DeepStart(const std::vector<Variant>& place)> start;
};

// A list by its key kept by blocks: from inside the block holding the
// page's first row, so the walk is under a block long whatever the page.
std::optional<PlaceRead> place_by_key(const ListQuery& list, const ListTotal& total, std::int64_t rows_before) {
  const std::optional<KeyOrder> order = key_order_of(list);
  if (!order) return std::nullopt;
  Statement find;
  if (total.blocks != nullptr) {
    std::vector<BlockPart> parts{{total.blocks, groups_of(total)}};
    for (const auto& [kept_parts, taken_away] :
         {std::pair{&total.also, false}, std::pair{&total.counted_twice, true}}) {
      for (const KeptGroup& part : *kept_parts) {
        if (part.blocks == nullptr) return std::nullopt;
        parts.push_back({part.blocks, {part.group}, taken_away});
      }
    }
    find = kept_block_read(parts, rows_before, *order);
  } else if (total.blocks_by && order == KeyOrder::lowest_first) {
    find = total.blocks_by(rows_before);
  } else {
    return std::nullopt;
  }
  return PlaceRead{std::move(find), [&list, rows_before, order](const auto& place) {
                     const Variant bound = whole_number_value(whole_count(place.at(0)));
                     Condition inside = *order == KeyOrder::highest_first ? less_than(list.key, bound)
                                                                          : at_least(list.key, bound);
                     return DeepStart{{{all_of(list.where, std::move(inside)), order_of(list)}},
                                      rows_before - whole_count(place.at(1))};
                   }};
}

// A list by time kept by time: from the block of keys of the page's first
// row among the rows of its time. The rest of that time follows, then the
// other times in order, then the rows without a time if they come last;
// each stretch is read over the index of the list's order.
DeepStart time_start(const ListQuery& list, const std::vector<Variant>& place, std::int64_t rows_before,
                     bool timeless_first);

std::optional<PlaceRead> place_by_time(Engine engine, const ListQuery& list, const ListTotal& total,
                                       std::int64_t rows_before) {
  if (total.blocks == nullptr || !total.blocks->by_time || !list.by_time) return std::nullopt;
  const TimeOrder& by = *list.by_time;
  // SQLite sorts NULL below every value, PostgreSQL above.
  const bool null_low = engine == Engine::sqlite;
  const bool timeless_first = !by.timeless_last && (null_low == by.oldest_first);
  return PlaceRead{kept_time_read(*total.blocks, groups_of(total), rows_before, {by.oldest_first, timeless_first}),
                   [&list, rows_before, timeless_first](const auto& place) {
                     return time_start(list, place, rows_before, timeless_first);
                   }};
}

// From a place found by time: (timeless, at, block, rows before it).
DeepStart time_start(const ListQuery& list, const std::vector<Variant>& place, std::int64_t rows_before,
                     bool timeless_first) {
  const TimeOrder& by = *list.by_time;
  const bool timeless = whole_count(place.at(0)) == 1;
  const Variant& at = place.at(1);
  const std::int64_t block = whole_count(place.at(2));
  const Variant bound = whole_number_value((by.oldest_first ? block : block + 1) * keys_a_block);

  const std::string way = by.oldest_first ? "" : " DESC";
  const std::string by_key = list.key.quoted() + way;
  const std::string by_time_and_key = time_then_key(by, list.key);
  const SqlName time = by.column;
  // A list whose order begins with "(t IS NULL)" has an index that does too.
  const auto stretch = [&](Condition where, bool without_time, std::string order) {
    if (by.timeless_last) where = all_of(null_test_is(time, without_time), std::move(where));
    return KeyStretch{all_of(list.where, std::move(where)), std::move(order)};
  };
  Condition from_bound = by.oldest_first ? at_least(list.key, bound) : less_than(list.key, bound);
  DeepStart start{{}, rows_before - whole_count(place.at(3))};
  if (timeless) {
    start.stretches.push_back(stretch(is_null(time) && from_bound, true, by_key));
    if (timeless_first) start.stretches.push_back(stretch(is_not_null(time), false, by_time_and_key));
  } else {
    start.stretches.push_back(stretch(equal_to(time, at) && from_bound, false, by_key));
    start.stretches.push_back(
        stretch(by.oldest_first ? greater_than(time, at) : less_than(time, at), false, by_time_and_key));
    if (!timeless_first) start.stretches.push_back(stretch(is_null(time), true, by_key));
  }
  return start;
}

// The read that finds a deep page's start, where kept blocks serve.
std::optional<PlaceRead> place_read(Engine engine, const ListQuery& list, const ListTotal& total,
                                    std::int64_t rows_before) {
  if (auto read = place_by_key(list, total, rows_before)) return read;
  return place_by_time(engine, list, total, rows_before);
}

// The keys of a deep page: its first stretch from `walked` on, then the
// next stretches from their starts until the page is full.
// The keys of `wanted` rows of a stretch from `offset` on.
Statement stretch_keys(const ListQuery& list, const KeyStretch& stretch, std::int64_t wanted, std::int64_t offset) {
  Statement keys{"SELECT " + list.key.quoted() + " FROM " + list.table.quoted() +
                     (stretch.where.text().empty() ? "" : " WHERE " + stretch.where.text()) + " ORDER BY " +
                     stretch.order + " LIMIT ? OFFSET ?",
                 stretch.where.params};
  keys.params.push_back(whole_number_value(wanted));
  keys.params.push_back(whole_number_value(offset));
  return keys;
}

Params deep_page_keys(RowSource& source, const ListQuery& list, const DeepStart& start, long page_size) {
  Params keys;
  std::int64_t offset = start.walked;
  for (const KeyStretch& stretch : start.stretches) {
    const auto wanted = static_cast<std::int64_t>(page_size) - static_cast<std::int64_t>(keys.size());
    if (wanted <= 0) break;
    const Statement read = stretch_keys(list, stretch, wanted, offset);
    for (const auto& row : source.fetch(read.sql, read.params).values) keys.push_back(row.front());
    offset = 0;
  }
  return keys;
}

// The rows of a deep page whose first stretch holds them all, its keys
// chosen inside the same statement: one read instead of two.
Rows first_stretch_rows(RowSource& source, const ListQuery& list, const DeepStart& start, long page_size,
                        const std::string& in_order) {
  const Statement keys = stretch_keys(list, start.stretches.front(), page_size, start.walked);
  return source.fetch("SELECT " + list.columns + " FROM " + list.table.quoted() + " WHERE " + list.key.quoted() +
                          " IN (" + keys.sql + ")" + in_order,
                      keys.params);
}

// The kept count's read: one group, or several groups and counts added up
// (and the rows counted twice taken away) in the one statement; a group
// never counted has no row.
Statement kept_total_read(const ListTotal& total) {
  Statement read = kept_count_read(*total.kept, total.group);
  if (total.more_groups.empty() && total.also.empty() && total.counted_twice.empty()) return {read.sql, read.params};
  read.sql = "SELECT COALESCE((" + read.sql + "), 0)";
  const auto add = [&](const KeptGroup& part, std::string_view sign) {
    const Statement more = kept_count_read(*part.kept, part.group);
    read.sql += std::string(sign) + "COALESCE((" + more.sql + "), 0)";
    read.params.insert(read.params.end(), more.params.begin(), more.params.end());
  };
  for (const Params& group : total.more_groups) add({total.kept, group}, " + ");
  for (const KeptGroup& part : total.also) add(part, " + ");
  for (const KeptGroup& part : total.counted_twice) add(part, " - ");
  return {read.sql, read.params};
}

}  // namespace

RecordSet run_list_page(RowSource& source, Engine engine, const ListQuery& list, const ListTotal& total,
                        long page_size, long page) {
  const std::string table = list.table.quoted();
  if (page_size < 1) {
    throw DbError("a page must hold at least one row, not " + std::to_string(page_size) + "; list of " + table);
  }
  if (page < 1) page = 1;
  const std::string where = list.where.text().empty() ? "" : " WHERE " + list.where.text();

  const Statement count = total.kept != nullptr ? kept_total_read(total)
                          : total.counted_by     ? *total.counted_by
                                                 : Statement{"SELECT COUNT(*) FROM " + table + where, list.where.params};
  // A kept count has no row for a group that never had one.
  const auto counted = [](const Rows& rows) -> std::int64_t {
    return rows.values.empty() ? 0 : whole_count(rows.values.front().front());
  };

  const std::int64_t wanted_offset = rows_before_page(page, page_size);
  const std::string in_order = " ORDER BY " + order_of(list);
  const auto page_params = [&](std::int64_t offset) {
    Params params = list.where.params;
    params.push_back(whole_number_value(page_size));
    params.push_back(whole_number_value(offset));
    return params;
  };

  std::int64_t rows_in_list = 0;
  Rows rows;
  // A list whose blocks are kept its own way finds every page through them.
  if (wanted_offset < deep_page_rows && !total.blocks_by) {
    std::vector<Rows> both = source.fetch_together(
        {count, {"SELECT " + list.columns + " FROM " + table + where + in_order + " LIMIT ? OFFSET ?",
                 page_params(wanted_offset), true}});
    rows_in_list = counted(both.at(0));
    rows = std::move(both.at(1));
    if (wanted_offset >= rows_in_list) rows.values.clear();  // the count decides, as on a deep page
  } else {
    // The count and the read of the page's place together: PostgreSQL
    // sends them at once.
    const std::optional<PlaceRead> place = place_read(engine, list, total, wanted_offset);
    std::vector<Statement> reads{count};
    if (place) reads.push_back(place->find);
    const std::vector<Rows> read = source.fetch_together(reads);
    rows_in_list = counted(read.at(0));
    if (wanted_offset >= rows_in_list) {
      // Past the last page: no rows to look for, only the columns.
      rows = source.fetch("SELECT " + list.columns + " FROM " + table + " WHERE 1 = 0", {});
      return RecordSet::page_of(std::move(rows.columns), std::move(rows.values), static_cast<long>(rows_in_list),
                                page_size, page);
    }
    // Without a place found (the counts changed in between), from the top.
    const DeepStart start = place && !read.at(1).values.empty() ? place->start(read.at(1).values.front())
                                                                : DeepStart{{{list.where, order_of(list)}}, wanted_offset};
    rows = first_stretch_rows(source, list, start, page_size, in_order);
    if (start.stretches.size() > 1 && static_cast<long>(rows.values.size()) < page_size) {
      // The page runs on past its first stretch: its keys from each stretch in turn.
      Params page_keys = deep_page_keys(source, list, start, page_size);
      // The list's own test again: a row may have changed since its key was read.
      Condition chosen = one_of(list.key, std::move(page_keys));
      if (!list.where.text().empty() && !chosen.params.empty()) chosen = std::move(chosen) && list.where;
      rows = source.fetch("SELECT " + list.columns + " FROM " + table + " WHERE " + chosen.text() + in_order,
                          chosen.params);
    }
  }
  return RecordSet::page_of(std::move(rows.columns), std::move(rows.values), static_cast<long>(rows_in_list),
                            page_size, page);
}

}  // namespace lanteva::db
