#include "platform/db/list_page.h"

#include "platform/db/stored_values.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>
#include <span>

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
  // Where the engine can, the page's rows read from the place found inside
  // the same statement (no rows when none is found): page size, order.
  std::function<Statement(long, const std::string&)> with_rows = {};
};

// A page of a list by its key read from the block its place read finds,
// in one statement: the block's bound and the rows before it are the
// place's columns. The keys are an array for the reason stretch_rows_read
// gives.
Statement rows_from_block(const ListQuery& list, const Statement& find, KeyOrder order, std::int64_t rows_before,
                          long page_size, const std::string& in_order) {
  const std::string key = list.key.quoted();
  const std::string inside = key + (order == KeyOrder::highest_first ? " < " : " >= ") + "(SELECT bound FROM place)";
  Statement read{"WITH place(bound, rows_over) AS (" + find.sql + ") SELECT " + list.columns + " FROM " +
                     list.table.quoted() + " WHERE " + key + " = ANY(ARRAY(SELECT " + key + " FROM " +
                     list.table.quoted() + " WHERE " +
                     (list.where.text().empty() ? inside : "(" + list.where.text() + ") AND " + inside) +
                     " ORDER BY " + order_of(list) + " LIMIT ? OFFSET (? - (SELECT rows_over FROM place))))" +
                     in_order,
                 find.params, true};
  read.params.insert(read.params.end(), list.where.params.begin(), list.where.params.end());
  read.params.push_back(whole_number_value(page_size));
  read.params.push_back(whole_number_value(rows_before));
  return read;
}

// A page of a list by time read from the place its time read finds, in
// one statement: the stretches time_start would choose, each of the three
// kinds of place (without a time, a time and block, a day's first time)
// kept to its own by a test of the place.
Statement rows_from_time(const ListQuery& list, const Statement& find, std::int64_t rows_before,
                         bool timeless_first, long page_size, const std::string& in_order) {
  const TimeOrder& by = *list.by_time;
  const std::string key = list.key.quoted();
  const std::string time = by.column.quoted();
  const std::string way = by.oldest_first ? "" : " DESC";
  const std::string from_bound = key + (by.oldest_first ? " >= (SELECT block FROM place) * ?"
                                                        : " < ((SELECT block FROM place) + 1) * ?");
  const std::string timeless_place = "(SELECT timeless FROM place) = 1";
  const std::string block_place = "(SELECT timeless FROM place) = 0 AND (SELECT block FROM place) IS NOT NULL";
  const std::string first_time_place = "(SELECT block FROM place) IS NULL";
  const std::string timed_place = "(SELECT timeless FROM place) = 0";
  struct Stretch {
    std::string place;  // the kind of place it follows
    std::string test;
    bool without_time;  // its rows have no time
    bool walked;        // the first stretch: from the rows before the page on
    bool in_block;      // its test bounds the keys by the place's block
  };
  std::vector<Stretch> stretches{{timeless_place, time + " IS NULL AND " + from_bound, true, true, true}};
  if (timeless_first) stretches.push_back({timeless_place, time + " IS NOT NULL", false, false, false});
  stretches.push_back({block_place, time + " = (SELECT at FROM place) AND " + from_bound, false, true, true});
  stretches.push_back(
      {block_place, time + (by.oldest_first ? " > " : " < ") + "(SELECT at FROM place)", false, false, false});
  stretches.push_back(
      {first_time_place, time + (by.oldest_first ? " >= " : " <= ") + "(SELECT at FROM place)", false, true, false});
  if (!timeless_first) stretches.push_back({timed_place, time + " IS NULL", true, false, false});

  Statement read{"", find.params, true};
  std::string keys;
  for (std::size_t i = 0; i < stretches.size(); ++i) {
    const Stretch& stretch = stretches[i];
    std::string where = "(" + stretch.place + ")";
    if (!list.where.text().empty()) {
      where += " AND (" + list.where.text() + ")";
      read.params.insert(read.params.end(), list.where.params.begin(), list.where.params.end());
    }
    // A list whose order begins with "(t IS NULL)" has an index that does too.
    if (by.timeless_last) {
      const Condition null_test = null_test_is(by.column, stretch.without_time);
      where += " AND " + null_test.text();
      read.params.insert(read.params.end(), null_test.params.begin(), null_test.params.end());
    }
    where += " AND " + stretch.test;
    if (stretch.in_block) read.params.push_back(whole_number_value(keys_a_block));
    const bool by_key = stretch.in_block || stretch.without_time;
    keys += std::string(i == 0 ? "" : " UNION ALL ") + "SELECT " + key + " FROM (SELECT " + key + " FROM " +
            list.table.quoted() + " WHERE " + where + " ORDER BY " +
            (by_key ? key + way : time_then_key(by, list.key)) + " LIMIT ?" +
            (stretch.walked ? " OFFSET (? - (SELECT rows_over FROM place))" : "") + ") AS stretch_" +
            std::to_string(i);
    read.params.push_back(whole_number_value(page_size));
    if (stretch.walked) read.params.push_back(whole_number_value(rows_before));
  }
  read.sql = "WITH place(timeless, at, block, rows_over) AS (" + find.sql + ") SELECT " + list.columns + " FROM " +
             list.table.quoted() + " WHERE " + key + " = ANY(ARRAY(" + keys + "))" + in_order + " LIMIT ?";
  read.params.push_back(whole_number_value(page_size));
  return read;
}

// A list by its key kept by blocks: from inside the block holding the
// page's first row, so the walk is under a block long whatever the page.
std::optional<PlaceRead> place_by_key(Engine engine, const ListQuery& list, const ListTotal& total,
                                      std::int64_t rows_before) {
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
    find.planned_once = true;
  } else if (total.blocks_by && order == KeyOrder::lowest_first) {
    find = total.blocks_by(rows_before);
  } else {
    return std::nullopt;
  }
  PlaceRead read{find, [&list, rows_before, order](const auto& place) {
                   const Variant bound = whole_number_value(whole_count(place.at(0)));
                   Condition inside = *order == KeyOrder::highest_first ? less_than(list.key, bound)
                                                                        : at_least(list.key, bound);
                   return DeepStart{{{all_of(list.where, std::move(inside)), order_of(list)}},
                                    rows_before - whole_count(place.at(1))};
                 }};
  if (engine == Engine::postgresql && total.blocks != nullptr) {
    read.with_rows = [&list, find, order, rows_before](long page_size, const std::string& in_order) {
      return rows_from_block(list, find, *order, rows_before, page_size, in_order);
    };
  }
  return read;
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
  Statement find = kept_time_read(*total.blocks, groups_of(total), rows_before, {by.oldest_first, timeless_first});
  find.planned_once = true;
  PlaceRead read{find, [&list, rows_before, timeless_first](const auto& place) {
                   return time_start(list, place, rows_before, timeless_first);
                 }};
  if (engine == Engine::postgresql) {
    read.with_rows = [&list, find, rows_before, timeless_first](long page_size, const std::string& in_order) {
      return rows_from_time(list, find, rows_before, timeless_first, page_size, in_order);
    };
  }
  return read;
}

// From a place found by time: (timeless, at, block, rows before it); a
// Null block: the first time of a day, walked from in the list's order.
DeepStart time_start(const ListQuery& list, const std::vector<Variant>& place, std::int64_t rows_before,
                     bool timeless_first) {
  const TimeOrder& by = *list.by_time;
  const bool timeless = whole_count(place.at(0)) == 1;
  const Variant& at = place.at(1);

  const std::string way = by.oldest_first ? "" : " DESC";
  const std::string by_key = list.key.quoted() + way;
  const std::string by_time_and_key = time_then_key(by, list.key);
  const SqlName time = by.column;
  // A list whose order begins with "(t IS NULL)" has an index that does too.
  const auto stretch = [&](Condition where, bool without_time, std::string order) {
    if (by.timeless_last) where = all_of(null_test_is(time, without_time), std::move(where));
    return KeyStretch{all_of(list.where, std::move(where)), std::move(order)};
  };
  DeepStart start{{}, rows_before - whole_count(place.at(3))};
  if (place.at(2).is_null()) {
    start.stretches.push_back(
        stretch(by.oldest_first ? at_least(time, at) : at_most(time, at), false, by_time_and_key));
    if (!timeless_first) start.stretches.push_back(stretch(is_null(time), true, by_key));
    return start;
  }
  const std::int64_t block = whole_count(place.at(2));
  const Variant bound = whole_number_value((by.oldest_first ? block : block + 1) * keys_a_block);
  Condition from_bound = by.oldest_first ? at_least(list.key, bound) : less_than(list.key, bound);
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
  if (auto read = place_by_key(engine, list, total, rows_before)) return read;
  return place_by_time(engine, list, total, rows_before);
}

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

// The rows of a page from stretches of its start, their keys chosen inside
// the statement: `wanted` from the first stretch from `offset` on and from
// each stretch after it, the first `wanted` of them in the list's order. On
// PostgreSQL the keys are an array, so that one plan serves any page: the
// rows are then read by the key's index, where a generic plan of IN would
// expect a tenth of the table and read all of it.
Statement stretch_rows_read(Engine engine, const ListQuery& list, std::span<const KeyStretch> stretches,
                            std::int64_t offset, std::int64_t wanted, const std::string& in_order) {
  Statement read;
  std::string keys;
  for (std::size_t i = 0; i < stretches.size(); ++i) {
    const Statement part = stretch_keys(list, stretches[i], wanted, i == 0 ? offset : 0);
    keys += stretches.size() == 1 ? part.sql
                                  : std::string(i == 0 ? "" : " UNION ALL ") + "SELECT " + list.key.quoted() +
                                        " FROM (" + part.sql + ") AS stretch_" + std::to_string(i);
    read.params.insert(read.params.end(), part.params.begin(), part.params.end());
  }
  const std::string chosen = engine == Engine::postgresql ? " = ANY(ARRAY(" + keys + "))" : " IN (" + keys + ")";
  read.sql = "SELECT " + list.columns + " FROM " + list.table.quoted() + " WHERE " + list.key.quoted() + chosen +
             in_order;
  if (stretches.size() > 1) {
    read.sql += " LIMIT ?";
    read.params.push_back(whole_number_value(wanted));
  }
  read.planned_once = true;
  return read;
}

// The rows of a deep page. PostgreSQL reads every stretch in one statement:
// one round trip whatever the page. SQLite, which waits for no server,
// reads the stretches one at a time until the page is full, so a stretch
// no index serves in its order (the rows without a time of a list of two
// kinds) is read only when the page reaches it.
Rows deep_rows(RowSource& source, Engine engine, const ListQuery& list, const DeepStart& start, long page_size,
               const std::string& in_order) {
  const std::span<const KeyStretch> stretches(start.stretches);
  if (engine == Engine::postgresql) {
    return std::move(
        source.fetch_together({stretch_rows_read(engine, list, stretches, start.walked, page_size, in_order)}).at(0));
  }
  Rows rows;
  for (std::size_t i = 0; i < stretches.size(); ++i) {
    const auto wanted = static_cast<std::int64_t>(page_size) - static_cast<std::int64_t>(rows.values.size());
    if (wanted <= 0) break;
    const Statement read =
        stretch_rows_read(engine, list, stretches.subspan(i, 1), i == 0 ? start.walked : 0, wanted, in_order);
    Rows part = source.fetch(read.sql, read.params);
    if (i == 0) {
      rows = std::move(part);
    } else {
      std::move(part.values.begin(), part.values.end(), std::back_inserter(rows.values));
    }
  }
  return rows;
}

// The kept count's read: one group, or several groups and counts added up
// (and the rows counted twice taken away) in the one statement; a group
// never counted has no row.
Statement kept_total_read(const ListTotal& total) {
  Statement read = kept_count_read(*total.kept, total.group);
  read.planned_once = true;
  if (total.more_groups.empty() && total.also.empty() && total.counted_twice.empty()) return read;
  read.sql = "SELECT COALESCE((" + read.sql + "), 0)";
  const auto add = [&](const KeptGroup& part, std::string_view sign) {
    const Statement more = kept_count_read(*part.kept, part.group);
    read.sql += std::string(sign) + "COALESCE((" + more.sql + "), 0)";
    read.params.insert(read.params.end(), more.params.begin(), more.params.end());
  };
  for (const Params& group : total.more_groups) add({total.kept, group}, " + ");
  for (const KeptGroup& part : total.also) add(part, " + ");
  for (const KeptGroup& part : total.counted_twice) add(part, " - ");
  return read;
}

}  // namespace

RecordSet run_list_page(RowSource& source, Engine engine, const ListQuery& list, const ListTotal& total,
                        long page_size, long page, const PageForTotal& page_for_total) {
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
  const std::string in_order = " ORDER BY " + order_of(list);
  const auto shallow_read = [&](std::int64_t offset) {
    Params params = list.where.params;
    params.push_back(whole_number_value(page_size));
    params.push_back(whole_number_value(offset));
    return Statement{"SELECT " + list.columns + " FROM " + table + where + in_order + " LIMIT ? OFFSET ?",
                     std::move(params), true};
  };
  // A list whose blocks are kept its own way finds every page through them.
  const auto is_shallow = [&](std::int64_t offset) { return offset < deep_page_rows && !total.blocks_by; };
  // Past the last page: no rows to look for, only the columns.
  const auto no_rows = [&] { return source.fetch("SELECT " + list.columns + " FROM " + table + " WHERE 1 = 0", {}); };
  // The rows of a deep page from its place (or, not found, as the counts
  // changed in between, from the top).
  const auto rows_from = [&](const std::optional<PlaceRead>& place, const Rows* found, std::int64_t offset) {
    const DeepStart start = place && found != nullptr && !found->values.empty()
                                ? place->start(found->values.front())
                                : DeepStart{{{list.where, order_of(list)}}, offset};
    return deep_rows(source, engine, list, start, page_size, in_order);
  };
  // The page to show for the total, as the caller's rule says.
  const auto shown_for = [&](std::int64_t rows_in_list) {
    return page_for_total ? std::max(1L, page_for_total(static_cast<long>(rows_in_list))) : page;
  };
  const auto page_of = [&](Rows rows, std::int64_t rows_in_list, long shown) {
    return RecordSet::page_of(std::move(rows.columns), std::move(rows.values), static_cast<long>(rows_in_list),
                              page_size, shown);
  };
  // A place whose rows the engine reads with it, in one statement.
  const auto rows_with_place = [](const std::optional<PlaceRead>& place) { return place && place->with_rows; };
  // The rows of the page at `offset`, the list's count known.
  const auto rows_at = [&](std::int64_t offset) {
    if (is_shallow(offset)) return std::move(source.fetch_together({shallow_read(offset)}).at(0));
    const std::optional<PlaceRead> place = place_read(engine, list, total, offset);
    if (rows_with_place(place)) {
      Rows rows = std::move(source.fetch_together({place->with_rows(page_size, in_order)}).at(0));
      if (!rows.values.empty()) return rows;
    }
    const std::optional<Rows> found =
        place ? std::optional<Rows>(std::move(source.fetch_together({place->find}).at(0))) : std::nullopt;
    return rows_from(place, found ? &*found : nullptr, offset);
  };
  // Another page than the one asked for, its total known: its rows alone.
  const auto moved_to = [&](long shown, std::int64_t rows_in_list) {
    const std::int64_t offset = rows_before_page(shown, page_size);
    return page_of(offset >= rows_in_list ? no_rows() : rows_at(offset), rows_in_list, shown);
  };

  const std::int64_t wanted_offset = rows_before_page(page, page_size);
  if (is_shallow(wanted_offset)) {
    std::vector<Rows> both = source.fetch_together({count, shallow_read(wanted_offset)});
    const std::int64_t rows_in_list = counted(both.at(0));
    if (const long shown = shown_for(rows_in_list); shown != page) return moved_to(shown, rows_in_list);
    if (wanted_offset >= rows_in_list) both.at(1).values.clear();  // the count decides, as on a deep page
    return page_of(std::move(both.at(1)), rows_in_list, page);
  }
  // The count and the read of the page's place together: PostgreSQL
  // sends them at once, and reads the rows from the place in the same
  // statement.
  const std::optional<PlaceRead> place = place_read(engine, list, total, wanted_offset);
  const bool with_rows = rows_with_place(place);
  std::vector<Statement> reads{count};
  if (place) reads.push_back(with_rows ? place->with_rows(page_size, in_order) : place->find);
  std::vector<Rows> read = source.fetch_together(reads);
  const std::int64_t rows_in_list = counted(read.at(0));
  if (const long shown = shown_for(rows_in_list); shown != page) return moved_to(shown, rows_in_list);
  if (wanted_offset >= rows_in_list) return page_of(no_rows(), rows_in_list, page);
  if (!with_rows) return page_of(rows_from(place, place ? &read.at(1) : nullptr, wanted_offset), rows_in_list, page);
  // No rows where the count says there are: the counts changed in between.
  if (read.at(1).values.empty()) return moved_to(page, rows_in_list);
  return page_of(std::move(read.at(1)), rows_in_list, page);
}

}  // namespace lanteva::db
