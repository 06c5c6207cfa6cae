#include "platform/db/list_page.h"

#include "platform/db/kept_place.h"
#include "platform/db/statement_text.h"
#include "platform/db/stored_values.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>
#include <span>

namespace lanteva::db {

namespace {

// Rows before a page far past the last, as its statements take them: past
// any list's count, yet a whole number both engines bind and add to
// exactly (a double's), so that no statement's arithmetic overflows.
constexpr std::int64_t rows_past_any_list = std::int64_t{1} << 53;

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
  // Where the stretch ends inside the page: the rows of the page it holds.
  std::optional<std::int64_t> at_most = std::nullopt;
};

struct DeepStart {
  std::vector<KeyStretch> stretches;
  std::int64_t walked;  // rows of the first stretch before the page
};

// The start of a page `walked` rows into a block of keys that holds
// `in_block` rows of `around` (the list's rows of one time, say): walked
// from the block's near edge in the list's order, or, from the middle of
// the block on, back from its far edge and on past it, so that no walk is
// longer than half a block.
DeepStart block_start(const Condition& around, SqlName key, bool highest_first, std::int64_t block,
                      std::int64_t in_block, std::int64_t walked, long page_size) {
  const Variant low = whole_number_value(block * keys_a_block);
  const Variant high = whole_number_value((block + 1) * keys_a_block);
  const std::string down = key.quoted() + " DESC";
  const std::string up = key.quoted();
  if (2 * walked <= in_block) {
    return {{{all_of(around, highest_first ? less_than(key, high) : at_least(key, low)), highest_first ? down : up}},
            walked};
  }
  const std::int64_t left = in_block - walked;  // rows from the page's first to the far edge
  return {{{all_of(around, at_least(key, low) && less_than(key, high)), highest_first ? up : down,
            std::min<std::int64_t>(page_size, left)},
           {all_of(around, highest_first ? less_than(key, low) : at_least(key, high)), highest_first ? down : up}},
          std::max<std::int64_t>(0, left - page_size)};
}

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
  // Or, on SQLite, the start found with the list's count known, from the
  // nearer end of the list (no find: the count is read first).
  std::function<std::optional<DeepStart>(RowSource&, std::int64_t rows_in_list)> search = {};
  // Where the engine can, the page's rows read from the place found inside
  // the same statement (no rows when none is found): page size, order.
  std::function<Statement(long, const std::string&)> with_rows = {};
  // The same for the page a request past the last moves to, its rows
  // before worked out in the statement from the count (shown_rows_before).
  std::function<Statement(long, const std::string&, const Statement& shown)> with_moved_rows = {};
};

// The rows before the page shown for a count, inside a statement: the
// asked page's unless it lies past the last of a list that has rows, then
// the last page's or the first's, as the caller's rule says. The count is
// a scalar read; this is the select that defines shown(r) from it.
Statement shown_rows_before(const Statement& count, PageForTotal::Past past, std::int64_t wanted, long page_size) {
  const bool to_last = past == PageForTotal::Past::last_page;
  Statement shown{"SELECT CASE WHEN c <= ? AND c > 0 THEN " + std::string(to_last ? "(c - 1) / ? * ?" : "0") +
                      " ELSE ? END FROM (SELECT COALESCE((" + count.sql + "), 0) AS c) AS counted",
                  {whole_number_value(wanted)}};
  if (to_last) shown.params.insert(shown.params.end(), {whole_number_value(page_size), whole_number_value(page_size)});
  shown.params.push_back(whole_number_value(wanted));
  shown.params.insert(shown.params.end(), count.params.begin(), count.params.end());
  return shown;
}

// What shown_rows_before works out, for the count as read beside it.
std::int64_t shown_rows_before(PageForTotal::Past past, std::int64_t wanted, std::int64_t rows_in_list,
                               long page_size) {
  if (rows_in_list <= 0 || wanted < rows_in_list) return wanted;
  return past == PageForTotal::Past::last_page ? (rows_in_list - 1) / page_size * page_size : 0;
}

Statement kept_total_read(const ListTotal& total);

// The keys of the rows of a list of either tests that pass `bounds` (SQL of
// the statement, or nothing), in `order`: `rows` of them from `skip` on,
// each test's read over its own index alone and merged in order, a row of
// several tests kept once. A plan of the tests joined by OR reads the
// table in the key's order, or every row of the tests, as the table's
// statistics decide: for a member with a hundred movements among a million
// rows, the whole table. PostgreSQL reads each test's first `reach` (rows
// and skip) and merges them under DISTINCT: a UNION would hash as many
// keys as the generic plan guesses, a tenth of the table. SQLite merges a
// UNION of the tests in the order asked for and stops at the limit, where
// the tests' own limits or DISTINCT would sort each stream first.
void write_either_keys(StatementText& out, Engine engine, const ListQuery& list, const Statement& bounds,
                       const std::string& order, const Statement& rows, const Statement& skip, const Statement& reach) {
  const std::string key = list.key.quoted();
  const bool postgresql = engine == Engine::postgresql;
  if (postgresql) out << "SELECT DISTINCT " << key << " FROM (";
  for (std::size_t i = 0; i < list.either.size(); ++i) {
    if (i > 0) out << (postgresql ? " UNION ALL " : " UNION ");
    if (postgresql) out << "SELECT " << key << " FROM (";
    out << "SELECT " << key << " FROM " << list.table.quoted() << " WHERE (" << list.either[i] << ")";
    if (!bounds.sql.empty()) out << " AND " << bounds;
    if (postgresql) out << " ORDER BY " << order << " LIMIT " << reach << ") AS either_" << std::to_string(i);
  }
  if (postgresql) out << ") AS either_tests";
  out << " ORDER BY " << order << " LIMIT " << rows << " OFFSET " << skip;
}

// The tests a stretch of a deep page holds beside its bounds: the list's,
// or none where the list's keys are read over each of its either tests.
const Condition& stretch_tests(const ListQuery& list) {
  static const Condition none;
  return list.either.empty() ? list.where : none;
}

// The end of a statement whose table place holds the bound of a block (its
// edge the list's order starts from), the rows before it (rows_over) and its
// rows (n): the rows of the stretches block_start chooses, the list's rows
// from `before` on. Those read on in the list's order from the block's near
// edge and those past its far edge are one stretch, its edge and skip chosen
// in the walk: a stretch never read still costs its scan's start. The other
// reads the block's rest back from the far edge, or no row. The rows each
// reads and skips are worked out once, in the walk.
void select_from_block(StatementText& out, const ListQuery& list, bool highest_first, const Statement& before,
                       const Statement& page) {
  const std::string key = list.key.quoted();
  const std::string table = list.table.quoted();
  const std::string block = std::to_string(keys_a_block);
  const std::string far_edge = highest_first ? "bound - " + block : "bound + " + block;
  out << "walk(on_edge, on_skip, back_low, back_high, back_rows, back_skip) AS (SELECT CASE WHEN far THEN "
      << far_edge << " ELSE bound END, CASE WHEN far THEN 0 ELSE walked END, "
      << (highest_first ? far_edge + ", bound" : "bound, " + far_edge)
      << ", CASE WHEN NOT far THEN 0 WHEN left_rows < " << page << " THEN left_rows ELSE " << page
      << " END, CASE WHEN far AND left_rows > " << page << " THEN left_rows - " << page
      << " ELSE 0 END FROM (SELECT bound, walked, 2 * walked > n AS far, n - walked AS left_rows FROM (SELECT bound, "
      << before << " - rows_over AS walked, n FROM place) AS at_place) AS chosen) SELECT ";
  out << list.columns << " FROM " << table << " WHERE " << key << " = ANY(ARRAY(";
  const std::string down = key + " DESC";
  const auto keys_where = [&](const std::string& bounds, const std::string& order, const Statement& rows,
                              const std::string& skip, const std::string& name) {
    const Statement skipped{"(SELECT " + skip + " FROM walk)", {}};
    if (!list.either.empty()) {
      StatementText reach;
      reach << rows << " + " << skipped;
      out << "SELECT " << key << " FROM (";
      write_either_keys(out, Engine::postgresql, list, {bounds, {}}, order, rows, skipped, reach.read);
      out << ") AS " << name;
      return;
    }
    out << "SELECT " << key << " FROM (SELECT " << key << " FROM " << table << " WHERE ";
    if (!list.where.text().empty()) out << "(" << list.where << ") AND ";
    out << bounds << " ORDER BY " << order << " LIMIT " << rows << " OFFSET " << skipped << ") AS " << name;
  };
  keys_where(key + (highest_first ? " < " : " >= ") + "(SELECT on_edge FROM walk)", highest_first ? down : key, page,
             "on_skip", "in_order");
  out << " UNION ALL ";
  keys_where(key + " >= (SELECT back_low FROM walk) AND " + key + " < (SELECT back_high FROM walk)",
             highest_first ? key : down, {"(SELECT back_rows FROM walk)", {}}, "back_skip", "from_far_edge");
  out << "))";
}

// A page of a list by its key read from the block its place read finds,
// in one statement: the block's bound, the rows before it and its rows are
// the place's columns; with the list's count, the place is found from the
// nearer end of the list. The keys are an array for the reason
// stretch_rows_read gives. The rows before the page are a number, or, with
// `shown`, worked out from the count by the table shown(r) the statement
// opens with. The values it repeats are named once.
Statement rows_from_block(const ListQuery& list, const std::vector<BlockPart>& parts, const Statement* count,
                          KeyOrder order, std::int64_t rows_before, const Statement* shown, long page_size,
                          const std::string& in_order) {
  NamedValues named;
  const Statement before =
      shown != nullptr ? Statement{"(SELECT r FROM shown)", {}} : named.whole_number(rows_before);
  const Statement page = named.whole_number(page_size);
  const Statement rows_in_list{"(SELECT c FROM counted)", {}};
  const Statement find =
      kept_block_read(parts, before, order, count != nullptr ? &rows_in_list : nullptr, &named);
  const bool highest_first = order == KeyOrder::highest_first;
  StatementText out;
  out << "WITH ";
  if (shown != nullptr) out << "shown(r) AS (" << *shown << "), ";
  if (count != nullptr) out << "counted(c) AS (SELECT COALESCE((" << *count << "), 0)), ";
  out << "place(bound, rows_over, n) AS (" << find << "), ";
  select_from_block(out, list, highest_first, before, page);
  out << in_order << " LIMIT " << page;
  Statement read = std::move(out).with(named);
  read.planned_once = true;
  return read;
}

// A page of a list whose blocks are found its own way (blocks_by), read
// from the bound its place read finds, in one statement: rows_before less
// the rows before the bound are walked past from there. The rows come
// from the walk itself: it reads each row for the list's tests, so reading
// their keys first and the rows again by them read the key's index twice.
Statement rows_from_bound(const ListQuery& list, const Statement& find, std::int64_t rows_before, long page_size,
                          const std::string& in_order) {
  StatementText out;
  out << "WITH place(bound, rows_over) AS (" << find << ") SELECT " << list.columns << " FROM "
      << list.table.quoted() << " WHERE ";
  if (!list.where.text().empty()) out << "(" << list.where << ") AND ";
  out << list.key.quoted() << " >= (SELECT bound FROM place)" << in_order << " LIMIT ";
  out.value(page_size) << " OFFSET (";
  out.value(rows_before) << " - (SELECT rows_over FROM place))";
  out.read.planned_once = find.planned_once;
  return out.read;
}

// A list by its key kept by blocks: from inside the block holding the
// page's first row, so the walk is under a block long whatever the page.
std::optional<PlaceRead> place_by_key(Engine engine, const ListQuery& list, const ListTotal& total,
                                      std::int64_t rows_before, long page_size) {
  const std::optional<KeyOrder> order = key_order_of(list);
  if (!order) return std::nullopt;
  Statement find;
  std::vector<BlockPart> parts;
  if (total.blocks != nullptr) {
    parts.push_back({total.blocks, groups_of(total)});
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
  const bool highest_first = *order == KeyOrder::highest_first;
  PlaceRead read{find, [&list, rows_before, highest_first, page_size](const auto& place) {
                   const std::int64_t bound = whole_count(place.at(0));
                   const std::int64_t walked = rows_before - whole_count(place.at(1));
                   if (place.size() < 3) {  // a block read of the list's own, which names no rows
                     const Variant at = whole_number_value(bound);
                     Condition inside = highest_first ? less_than(list.key, at) : at_least(list.key, at);
                     return DeepStart{{{all_of(stretch_tests(list), std::move(inside)), order_of(list)}}, walked};
                   }
                   const std::int64_t block = bound / keys_a_block - (highest_first ? 1 : 0);
                   return block_start(stretch_tests(list), list.key, highest_first, block, whole_count(place.at(2)),
                                      walked, page_size);
                 }};
  if (engine == Engine::sqlite && total.blocks != nullptr) {
    read.search = [&list, parts, order, rows_before, page_size](RowSource& source, std::int64_t rows_in_list) {
      const std::optional<KeptPlace> place =
          find_kept_place(source, kept_block_runs(parts, *order), rows_before, rows_in_list);
      if (!place) return std::optional<DeepStart>();
      return std::optional<DeepStart>(block_start(stretch_tests(list), list.key, *order == KeyOrder::highest_first,
                                                  whole_count(place->at.at(0)), place->rows,
                                                  rows_before - place->rows_over, page_size));
    };
  }
  if (engine == Engine::postgresql && total.blocks == nullptr) {
    read.with_rows = [&list, find, rows_before](long page_size, const std::string& in_order) {
      return rows_from_bound(list, find, rows_before, page_size, in_order);
    };
  }
  if (engine == Engine::postgresql && total.blocks != nullptr) {
    // The list's count, so that its blocks are summed from the nearer end.
    const std::optional<Statement> count =
        total.kept != nullptr ? std::optional<Statement>(kept_total_read(total)) : std::nullopt;
    read.with_rows = [&list, parts, count, order, rows_before](long page_size, const std::string& in_order) {
      return rows_from_block(list, parts, count ? &*count : nullptr, *order, rows_before, nullptr, page_size,
                             in_order);
    };
    read.with_moved_rows = [&list, parts, count, order](long page_size, const std::string& in_order,
                                                        const Statement& shown) {
      return rows_from_block(list, parts, count ? &*count : nullptr, *order, 0, &shown, page_size, in_order);
    };
  }
  return read;
}

// A list by time kept by time: from the block of keys of the page's first
// row among the rows of its time. The rest of that time follows, then the
// other times in order, then the rows without a time if they come last;
// each stretch is read over the index of the list's order.
DeepStart time_start(const ListQuery& list, const std::vector<Variant>& place, std::int64_t rows_before,
                     bool timeless_first, long page_size);

// A page of a list by time read from the place `find` gives (as
// kept_time_read answers), in one statement. From the place on, the rows
// with a time are one range of the list's order, (time, key) compared
// with the place's time and block edge (its whole time where the place has
// no block), and the rows without one a range of the key: two stretches
// the list's indexes serve. A page in the first half of its block walks
// past the block's rows before it from the near edge; from the middle on,
// as block_start does, it reads the block's rest back from the far edge
// and goes on from there, so no walk is longer than half a block. Where
// the place is among the rows without a time, the rows with one follow
// from the top, or not at all. Each stretch reads its bounds from the walk
// beside it, which keeps the plan small: its start is much of its cost.
Statement rows_from_time_place(const ListQuery& list, const Statement& find, const NamedValues& named,
                               std::int64_t rows_before, bool timeless_first, long page_size,
                               const std::string& in_order) {
  const TimeOrder& by = *list.by_time;
  const std::string key = list.key.quoted();
  const std::string table = list.table.quoted();
  // Past the place in the list's order: keys below the block's edge, newest
  // first; from it on, oldest first. The literals are whole numbers beyond
  // any key (a bound value that large would go as a double).
  const std::string past = by.oldest_first ? " >= " : " < ";
  const std::string low = "block * " + std::to_string(keys_a_block);
  const std::string high = "(block + 1) * " + std::to_string(keys_a_block);
  const std::string every_key = by.oldest_first ? "-9223372036854775808" : "9223372036854775807";
  const std::string top_time = by.oldest_first ? "TIMESTAMP '-infinity'" : "TIMESTAMP 'infinity'";
  const std::string edge = "CASE WHEN block IS NULL THEN " + every_key + " WHEN far THEN " +
                           (by.oldest_first ? high : low) + " ELSE " + (by.oldest_first ? low : high) + " END";
  // Rows without a time come first or last: the other stretch reads none
  // from the place's side.
  const std::string timed_rows = timeless_first ? "page" : "CASE WHEN timeless = 0 THEN page ELSE 0 END";
  const std::string timeless_rows = timeless_first ? "CASE WHEN timeless = 1 THEN page ELSE 0 END" : "page";
  const std::string back_rows = "CASE WHEN far THEN LEAST(page, n - walked) ELSE 0 END";
  StatementText out;
  out << "WITH place(timeless, at, block, rows_over, n) AS (" << find
      << "), walk(timed_at, timed_edge, timed_rows, timed_walked, timeless_edge, timeless_rows, timeless_walked, "
         "back_at, low, high, timed_back_rows, timeless_back_rows, back_skip) AS (SELECT CASE WHEN timeless = 0 THEN "
         "at ELSE " + top_time + " END, " + edge + ", " + timed_rows +
             ", CASE WHEN timeless = 0 AND NOT far THEN walked ELSE 0 END, CASE WHEN timeless = 0 THEN " + every_key +
             " ELSE " + edge + " END, " + timeless_rows +
             ", CASE WHEN timeless = 1 AND NOT far THEN walked ELSE 0 END, at, " + low + ", " + high +
             ", CASE WHEN timeless = 0 THEN " + back_rows + " ELSE 0 END, CASE WHEN timeless = 1 THEN " + back_rows +
             " ELSE 0 END, CASE WHEN far THEN GREATEST(0, n - walked - page) ELSE 0 END FROM (SELECT *, "
             "COALESCE(2 * walked > n, FALSE) AS far FROM (SELECT timeless, at, block, n, ";
  out.value(rows_before) << " - rows_over AS walked, CAST(";
  out.value(page_size) << " AS BIGINT) AS page FROM place) AS counted) AS chosen) SELECT " << list.columns << " FROM "
                       << table << " WHERE " << key << " = ANY(ARRAY(";
  // The keys of the rows passing `rows` and `from`, in `order`: the walk's
  // `rows_read` of them after its `walked`.
  const auto stretch = [&](const Condition& rows, const std::string& from, const std::string& order,
                           const std::string& rows_read, const std::string& walked, const std::string& name) {
    out << "SELECT " << name << "." << key << " FROM walk, LATERAL (SELECT " << key << " FROM " << table << " WHERE ";
    if (!rows.text().empty()) out << "(" << rows << ") AND ";
    out << from << " ORDER BY " << order << " LIMIT walk." << rows_read << " OFFSET walk." << walked << ") AS "
        << name;
  };
  // A list whose order begins with "(t IS NULL)" has an index that does too.
  const auto rows_of = [&](bool without_time) {
    return all_of(list.where, by.timeless_last ? null_test_is(by.column, without_time) : Condition{});
  };
  const Condition timed = rows_of(false);
  const Condition timeless = all_of(rows_of(true), is_null(by.column));
  const std::string in_block = key + " >= walk.low AND " + key + " < walk.high";
  const std::string key_back = key + (by.oldest_first ? " DESC" : "");
  stretch(timed, "(" + by.column.quoted() + ", " + key + ")" + past + "(walk.timed_at, walk.timed_edge)",
          time_then_key(by, list.key), "timed_rows", "timed_walked", "timed");
  out << " UNION ALL ";
  stretch(timed, by.column.quoted() + " = walk.back_at AND " + in_block, key_back, "timed_back_rows", "back_skip",
          "timed_back");
  out << " UNION ALL ";
  stretch(timeless, key + past + "walk.timeless_edge", key + (by.oldest_first ? "" : " DESC"), "timeless_rows",
          "timeless_walked", "timeless");
  out << " UNION ALL ";
  stretch(timeless, in_block, key_back, "timeless_back_rows", "back_skip", "timeless_back");
  out << "))" << in_order << " LIMIT ";
  out.value(page_size);
  Statement read = std::move(out).with(named);
  read.planned_once = true;
  return read;
}

// On SQLite: the day of the page's first row, then, a block's worth of rows
// or more into it, its time and block, each from the nearer end.
std::optional<DeepStart> time_search(RowSource& source, const ListQuery& list, const KeptCount& count,
                                     const std::vector<Params>& groups, TimePlaces places, std::int64_t rows_before,
                                     std::int64_t rows_in_list, long page_size) {
  const std::optional<KeptPlace> day =
      find_kept_place(source, kept_day_runs(count, groups, places), rows_before, rows_in_list);
  if (!day) return std::nullopt;
  const Variant& timeless = day->at.at(0);
  const std::int64_t into_day = rows_before - day->rows_over;
  if (whole_count(timeless) == 0 && into_day < keys_a_block) {
    const Statement first = kept_first_time_read(count, groups, places, day->at.at(1));
    Rows at = source.fetch(first.sql, first.params);
    if (at.values.empty() || at.values.front().front().is_null()) return std::nullopt;
    return time_start(list, {timeless, at.values.front().front(), Variant::null(), whole_number_value(day->rows_over)},
                      rows_before, places.timeless_first, page_size);
  }
  const std::optional<KeptPlace> time =
      find_kept_place(source, kept_time_runs(count, groups, places, timeless, day->at.at(1)), into_day, day->rows);
  if (!time) return std::nullopt;
  return time_start(list,
                    {timeless, time->at.at(0), time->at.at(1), whole_number_value(day->rows_over + time->rows_over),
                     whole_number_value(time->rows)},
                    rows_before, places.timeless_first, page_size);
}

std::optional<PlaceRead> place_by_time(Engine engine, const ListQuery& list, const ListTotal& total,
                                       std::int64_t rows_before, long page_size) {
  if (total.blocks == nullptr || !total.blocks->by_time || !list.by_time) return std::nullopt;
  const TimeOrder& by = *list.by_time;
  // SQLite sorts NULL below every value, PostgreSQL above.
  const bool null_low = engine == Engine::sqlite;
  const bool timeless_first = !by.timeless_last && (null_low == by.oldest_first);
  const TimePlaces places{by.oldest_first, timeless_first};
  Statement find = kept_time_read(*total.blocks, groups_of(total), rows_before, places);
  find.planned_once = true;
  PlaceRead read{find, [&list, rows_before, timeless_first, page_size](const auto& place) {
                   return time_start(list, place, rows_before, timeless_first, page_size);
                 }};
  // PostgreSQL reads the page from its place beside the count.
  if (engine == Engine::postgresql) {
    read.with_rows = [&list, &total, places, rows_before, timeless_first](long page_size,
                                                                          const std::string& in_order) {
      NamedValues named;
      const Statement find = kept_time_read(*total.blocks, groups_of(total), rows_before, places, &named);
      return rows_from_time_place(list, find, named, rows_before, timeless_first, page_size, in_order);
    };
  }
  if (engine == Engine::sqlite) {
    read.search = [&list, &total, places, rows_before, page_size](RowSource& source, std::int64_t rows_in_list) {
      return time_search(source, list, *total.blocks, groups_of(total), places, rows_before, rows_in_list,
                         page_size);
    };
  }
  return read;
}

// From a place found by time: (timeless, at, block, rows before it, rows
// of the block); a Null block: the first time of a day, walked from in the
// list's order.
DeepStart time_start(const ListQuery& list, const std::vector<Variant>& place, std::int64_t rows_before,
                     bool timeless_first, long page_size) {
  const TimeOrder& by = *list.by_time;
  const bool timeless = whole_count(place.at(0)) == 1;
  const Variant& at = place.at(1);

  const std::string way = by.oldest_first ? "" : " DESC";
  const std::string by_key = list.key.quoted() + way;
  const std::string by_time_and_key = time_then_key(by, list.key);
  const SqlName time = by.column;
  // A list whose order begins with "(t IS NULL)" has an index that does too.
  const auto rows_of = [&](Condition where, bool without_time) {
    if (by.timeless_last) where = all_of(null_test_is(time, without_time), std::move(where));
    return all_of(stretch_tests(list), std::move(where));
  };
  const auto stretch = [&](Condition where, bool without_time, std::string order) {
    return KeyStretch{rows_of(std::move(where), without_time), std::move(order)};
  };
  const std::int64_t walked = rows_before - whole_count(place.at(3));
  if (place.at(2).is_null()) {
    DeepStart start{{}, walked};
    start.stretches.push_back(
        stretch(by.oldest_first ? at_least(time, at) : at_most(time, at), false, by_time_and_key));
    if (!timeless_first) start.stretches.push_back(stretch(is_null(time), true, by_key));
    return start;
  }
  DeepStart start = block_start(timeless ? rows_of(is_null(time), true) : rows_of(equal_to(time, at), false),
                                list.key, !by.oldest_first, whole_count(place.at(2)), whole_count(place.at(4)),
                                walked, page_size);
  if (timeless) {
    if (timeless_first) start.stretches.push_back(stretch(is_not_null(time), false, by_time_and_key));
  } else {
    start.stretches.push_back(
        stretch(by.oldest_first ? greater_than(time, at) : less_than(time, at), false, by_time_and_key));
    if (!timeless_first) start.stretches.push_back(stretch(is_null(time), true, by_key));
  }
  return start;
}

// The read that finds a deep page's start, where kept blocks serve.
std::optional<PlaceRead> place_read(Engine engine, const ListQuery& list, const ListTotal& total,
                                    std::int64_t rows_before, long page_size) {
  if (auto read = place_by_key(engine, list, total, rows_before, page_size)) return read;
  return place_by_time(engine, list, total, rows_before, page_size);
}

// The keys of `wanted` rows of a stretch from `offset` on.
Statement stretch_keys(Engine engine, const ListQuery& list, const KeyStretch& stretch, std::int64_t wanted,
                       std::int64_t offset) {
  const std::int64_t rows = stretch.at_most ? std::min(wanted, *stretch.at_most) : wanted;
  if (!list.either.empty()) {
    StatementText out;
    write_either_keys(out, engine, list, {stretch.where.text(), stretch.where.params}, stretch.order,
                      {"?", {whole_number_value(rows)}}, {"?", {whole_number_value(offset)}},
                      {"?", {whole_number_value(rows + offset)}});
    return out.read;
  }
  Statement keys{"SELECT " + list.key.quoted() + " FROM " + list.table.quoted() +
                     (stretch.where.text().empty() ? "" : " WHERE " + stretch.where.text()) + " ORDER BY " +
                     stretch.order + " LIMIT ? OFFSET ?",
                 stretch.where.params};
  keys.params.push_back(whole_number_value(rows));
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
    const Statement part = stretch_keys(engine, list, stretches[i], wanted, i == 0 ? offset : 0);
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

// One list page's read: the statements of its first round trip (the count
// and, beside it, the page's rows or its place), and what it reads after
// them where the count moves it to another page or its place needs more.
class ListPageRead {
 public:
  ListPageRead(Engine engine, const ListQuery& list, const ListTotal& total, long page_size, long page,
               const PageForTotal& page_for_total);

  const std::vector<Statement>& first_reads() const { return first_reads_; }
  RecordSet finish(RowSource& source, std::vector<Rows> first) const;

 private:
  // From an offset written as "?" with its number, or as an expression.
  Statement shallow_read_from(const Statement& offset) const {
    if (!list_.either.empty()) {
      Params params = offset.params;
      params.push_back(whole_number_value(page_size_));
      return shallow_either_read(offset, {offset.sql + " + ?", std::move(params)});
    }
    Params params = list_.where.params;
    params.push_back(whole_number_value(page_size_));
    params.insert(params.end(), offset.params.begin(), offset.params.end());
    return Statement{"SELECT " + list_.columns + " FROM " + table_ + where_ + in_order_ + " LIMIT ? OFFSET " + offset.sql,
                     std::move(params), true};
  }
  Statement shallow_read(std::int64_t offset) const {
    const Statement at{"?", {whole_number_value(offset)}};
    // "? + ?" would have no type: the rows up to the page's end as a number.
    if (!list_.either.empty()) return shallow_either_read(at, {"?", {whole_number_value(offset + page_size_)}});
    return shallow_read_from(at);
  }
  // The same for a list of either tests, its keys chosen first, each test's
  // up to `reach`.
  Statement shallow_either_read(const Statement& offset, const Statement& reach) const {
    StatementText out;
    const bool postgresql = engine_ == Engine::postgresql;
    out << "SELECT " << list_.columns << " FROM " << table_ << " WHERE " << list_.key.quoted()
        << (postgresql ? " = ANY(ARRAY(" : " IN (");
    write_either_keys(out, engine_, list_, {}, order_of(list_), {"?", {whole_number_value(page_size_)}}, offset,
                      reach);
    out << (postgresql ? "))" : ")") << in_order_;
    out.read.planned_once = true;
    return out.read;
  }
  // A list whose blocks are kept its own way finds every page through them.
  bool is_shallow(std::int64_t offset) const { return offset < deep_page_rows && !total_.blocks_by; }
  // Past the last page: no rows to look for, only the columns.
  Rows no_rows(RowSource& source) const { return source.fetch(no_rows_read_.sql, no_rows_read_.params); }
  // The rows of a deep page from its place (or, not found, as the counts
  // changed in between, from the top).
  Rows rows_from(RowSource& source, const std::optional<PlaceRead>& place, const Rows* found, std::int64_t offset,
                 std::int64_t rows_in_list) const {
    std::optional<DeepStart> start;
    if (place && place->search) {
      start = place->search(source, rows_in_list);
    } else if (place && found != nullptr && !found->values.empty()) {
      start = place->start(found->values.front());
    }
    if (!start) start = DeepStart{{{stretch_tests(list_), order_of(list_)}}, offset};
    return deep_rows(source, engine_, list_, *start, page_size_, in_order_);
  }
  // The page to show for the total, as the caller's rule says.
  long shown_for(std::int64_t rows_in_list) const {
    return page_for_total_ ? std::max(1L, page_for_total_(static_cast<long>(rows_in_list))) : page_;
  }
  RecordSet page_of(Rows rows, std::int64_t rows_in_list, long shown) const {
    return RecordSet::page_of(std::move(rows.columns), std::move(rows.values), static_cast<long>(rows_in_list),
                              page_size_, shown);
  }
  // A place whose rows the engine reads with it, in one statement.
  static bool rows_with_place(const std::optional<PlaceRead>& place) { return place && place->with_rows; }
  // The rows of the page at `offset`, the list's count known.
  Rows rows_at(RowSource& source, std::int64_t offset, std::int64_t rows_in_list) const {
    if (is_shallow(offset)) return std::move(source.fetch_together({shallow_read(offset)}).at(0));
    const std::optional<PlaceRead> place = place_read(engine_, list_, total_, offset, page_size_);
    if (rows_with_place(place)) {
      Rows rows = std::move(source.fetch_together({place->with_rows(page_size_, in_order_)}).at(0));
      if (!rows.values.empty()) return rows;
    }
    const std::optional<Rows> found = place && !place->search
                                          ? std::optional<Rows>(std::move(source.fetch_together({place->find}).at(0)))
                                          : std::nullopt;
    return rows_from(source, place, found ? &*found : nullptr, offset, rows_in_list);
  }
  // Another page than the one asked for, its total known: its rows alone.
  RecordSet moved_to(RowSource& source, long shown, std::int64_t rows_in_list) const {
    const std::int64_t offset = rows_before_page(shown, page_size_);
    return page_of(offset >= rows_in_list ? no_rows(source) : rows_at(source, offset, rows_in_list), rows_in_list,
                   shown);
  }

  Engine engine_;
  const ListQuery& list_;
  const ListTotal& total_;
  long page_size_;
  long page_;
  const PageForTotal& page_for_total_;
  std::string table_;
  std::string where_;
  Statement count_;
  std::string in_order_;
  Statement no_rows_read_;
  std::int64_t wanted_offset_;
  PageForTotal::Past past_;
  // What is read beside the count: a shallow page's rows, or a deep
  // page's place (and, as the engine can, its rows or the columns).
  bool shallow_ = false;
  std::optional<PlaceRead> place_;
  // The rows read beside the count are those of the page a request past
  // the last moves to (PostgreSQL, where the statement can follow the rule).
  bool moved_inside_ = false;
  bool with_rows_ = false;
  bool columns_read_ = false;
  std::vector<Statement> first_reads_;
};

ListPageRead::ListPageRead(Engine engine, const ListQuery& list, const ListTotal& total, long page_size, long page,
                           const PageForTotal& page_for_total)
    : engine_(engine), list_(list), total_(total), page_size_(page_size), page_(std::max(page, 1L)),
      page_for_total_(page_for_total), table_(list.table.quoted()),
      where_(list.where.text().empty() ? "" : " WHERE " + list.where.text()) {
  if (page_size < 1) {
    throw DbError("a page must hold at least one row, not " + std::to_string(page_size) + "; list of " + table_);
  }
  count_ = total.kept != nullptr ? kept_total_read(total)
           : total.counted_by     ? *total.counted_by
                                  : Statement{"SELECT COUNT(*) FROM " + table_ + where_, list.where.params};
  in_order_ = " ORDER BY " + order_of(list);
  no_rows_read_ = {"SELECT " + list.columns + " FROM " + table_ + " WHERE 1 = 0", {}};
  wanted_offset_ = std::min(rows_before_page(page_, page_size), rows_past_any_list);
  past_ = page_for_total ? page_for_total.past : PageForTotal::Past::any_page;
  // The first page is never moved: it holds rows whenever the list has any.
  const bool moves_inside = engine == Engine::postgresql && past_ != PageForTotal::Past::any_page && wanted_offset_ > 0;
  const Statement shown_before =
      moves_inside ? shown_rows_before(count_, past_, wanted_offset_, page_size) : Statement{};

  first_reads_ = {count_};
  shallow_ = is_shallow(wanted_offset_);
  if (shallow_) {
    moved_inside_ = moves_inside;
    with_rows_ = columns_read_ = true;
    first_reads_.push_back(moves_inside ? shallow_read_from({"(" + shown_before.sql + ")", shown_before.params})
                                         : shallow_read(wanted_offset_));
    return;
  }
  // With no place to find, the columns a page past the last shows.
  place_ = place_read(engine, list, total, wanted_offset_, page_size);
  // A place searched for once the count is in is not read beside it.
  if (place_ && place_->search) return;
  moved_inside_ = moves_inside && place_ && place_->with_moved_rows;
  with_rows_ = moved_inside_ || rows_with_place(place_);
  columns_read_ = with_rows_ || (!place_ && engine == Engine::postgresql);
  if (moved_inside_) {
    first_reads_.push_back(place_->with_moved_rows(page_size, in_order_, shown_before));
  } else if (place_) {
    first_reads_.push_back(with_rows_ ? place_->with_rows(page_size, in_order_) : place_->find);
  } else if (columns_read_) {
    first_reads_.push_back(no_rows_read_);
  }
}

// A kept count has no row for a group that never had one.
std::int64_t counted(const Rows& rows) { return rows.values.empty() ? 0 : whole_count(rows.values.front().front()); }

RecordSet ListPageRead::finish(RowSource& source, std::vector<Rows> first) const {
  const std::int64_t rows_in_list = counted(first.at(0));
  const long shown = shown_for(rows_in_list);
  const std::int64_t read_from =
      moved_inside_ ? shown_rows_before(past_, wanted_offset_, rows_in_list, page_size_) : wanted_offset_;
  // A page the rows read beside the count are not of (by a rule other than
  // the one it says it is) is read now.
  if (moved_inside_ ? rows_before_page(shown, page_size_) != read_from : shown != page_) {
    return moved_to(source, shown, rows_in_list);
  }
  if (read_from >= rows_in_list) {  // the count decides
    if (!columns_read_) return page_of(no_rows(source), rows_in_list, shown);
    first.at(1).values.clear();  // the columns read beside the count
    return page_of(std::move(first.at(1)), rows_in_list, shown);
  }
  if (!with_rows_) {
    const Rows* found = place_ && !place_->search ? &first.at(1) : nullptr;
    return page_of(rows_from(source, place_, found, wanted_offset_, rows_in_list), rows_in_list, page_);
  }
  // No rows of a deep page where the count says there are: the counts
  // changed in between.
  if (!shallow_ && first.at(1).values.empty()) return moved_to(source, shown, rows_in_list);
  return page_of(std::move(first.at(1)), rows_in_list, shown);
}

}  // namespace

RecordSet run_list_page(RowSource& source, Engine engine, const ListQuery& list, const ListTotal& total,
                        long page_size, long page, const PageForTotal& page_for_total) {
  const ListPageRead read(engine, list, total, page_size, page, page_for_total);
  return read.finish(source, source.fetch_together(read.first_reads()));
}

std::vector<RecordSet> run_list_pages(RowSource& source, Engine engine, const std::vector<ListPageAsk>& asks,
                                      const std::vector<Statement>& beside) {
  std::vector<ListPageRead> reads;
  reads.reserve(asks.size());
  std::vector<Statement> together;
  for (const ListPageAsk& ask : asks) {
    const ListPageRead& read =
        reads.emplace_back(engine, ask.list, ask.total, ask.page_size, ask.page, ask.page_for_total);
    together.insert(together.end(), read.first_reads().begin(), read.first_reads().end());
  }
  together.insert(together.end(), beside.begin(), beside.end());
  std::vector<Rows> rows = source.fetch_together(together);
  std::vector<RecordSet> pages;
  pages.reserve(reads.size() + beside.size());
  auto next = rows.begin();
  for (const ListPageRead& read : reads) {
    const auto end = next + static_cast<std::ptrdiff_t>(read.first_reads().size());
    pages.push_back(read.finish(source, {std::make_move_iterator(next), std::make_move_iterator(end)}));
    next = end;
  }
  for (; next != rows.end(); ++next) pages.emplace_back(std::move(next->columns), std::move(next->values));
  return pages;
}

}  // namespace lanteva::db
