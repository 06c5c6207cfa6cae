// Counts of rows that the database keeps itself: a KeptCount describes
// "rows of a table that pass some column tests, grouped by some columns";
// the schema layer turns it into triggers on that table for each engine,
// so a list's total is one keyed read at any table size, and rows written
// outside the program are counted too.
//
//   const db::KeptCount cities_by_province{
//       "dictionary_cities_by_province", "j_addr", {db::not_empty("j_fdian")}, {"j_sheng"}};
//   db::kept_count(session, cities_by_province, {province});
#pragma once

#include "platform/db/kept_place.h"
#include "platform/db/paged_query.h"
#include "platform/db/sql_writer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lanteva::db {

struct NamedValues;

struct ColumnTest {
  SqlName column;
  bool equal;              // true: column = value; false: column <> value
  std::string_view value;  // a text constant of the code
};

constexpr ColumnTest not_empty(SqlName column) { return {column, false, ""}; }

struct KeptCount {
  SqlName name;                  // unique; names its triggers; never changed once released
  SqlName table;
  std::vector<ColumnTest> where;  // a row is counted when every test holds
  std::vector<SqlName> group_by;  // at most three text or whole-number columns
  // A whole-number key: the count is kept per group and per block of
  // keys_a_block keys, so that the row at any place of the list, newest
  // first, is found by summing blocks instead of walking rows.
  std::optional<SqlName> blocks_of = std::nullopt;
  // A date-time column a list orders by before its key (blocks_of): the
  // count is kept per day and per time and block of keys, so that the row
  // at any place of a list by time then key is found by summing days, then
  // one day's times, instead of walking rows.
  std::optional<SqlName> by_time = std::nullopt;
};

inline constexpr std::int64_t keys_a_block = 1024;

// Every count's rows, and the block and time counts' rows; created with the
// table of applied schema steps.
std::string kept_counts_table_ddl(Engine engine);

// What creates the triggers that keep the counts of `kept` on the table,
// all of them together, in place of any the table had for them before
// (also as earlier versions of the program wrote them); run inside the
// schema step that brings a count, every count kept so far given.
std::string kept_triggers_ddl(SqlName table, const std::vector<KeptCount>& kept, Engine engine);

// What fills the count from the rows already in its table.
std::string kept_count_fill(const KeptCount& count, Engine engine);

// The statement that reads one group's count: group holds one value per
// group_by column, in order (Null counts apart from "").
Statement kept_count_read(const KeptCount& count, const Params& group);

// Which end of a list by its key the list starts from.
enum class KeyOrder { highest_first, lowest_first };

// Groups of a block count whose rows a list holds, or, taken away, rows
// it would otherwise hold twice.
struct BlockPart {
  const KeptCount* count;
  std::vector<Params> groups;
  bool taken_away = false;
};

// The statement that finds where the row `rows_before` rows from the top of
// the parts' blocks (their rows added up, those taken away subtracted) lies,
// in the list's key order: one row of the bound of its block (keys below
// it, highest first; from it on, lowest first), the rows before that bound
// and the rows of the block; no row when the parts hold no more rows than
// rows_before.
Statement kept_block_read(const std::vector<BlockPart>& parts, std::int64_t rows_before,
                          KeyOrder order = KeyOrder::highest_first);
// The same with the rows before as an expression of the statement it goes
// into (a subquery, say), with its values. Given the list's rows too, the
// blocks are summed from the nearer end of the list and only up to the
// block that holds the row; given `named` as well, the values of its groups
// are named there once, however often the sum reads them.
Statement kept_block_read(const std::vector<BlockPart>& parts, const Statement& rows_before, KeyOrder order,
                          const Statement* rows_in_list = nullptr, NamedValues* named = nullptr);

// The parts' blocks as runs of (block, n), highest block first or lowest,
// for find_kept_place.
KeptRuns kept_block_runs(const std::vector<BlockPart>& parts, KeyOrder order);

// Where a list by time then key puts its rows: oldest or newest first (by
// time, then by key the same way), rows without a time before the others
// or after them.
struct TimePlaces {
  bool oldest_first;
  bool timeless_first;
};

// The statement that finds where the row `rows_before` rows from the top of
// a time count's groups (their rows added up) lies: one row of the place
// where its time and block of keys start (timeless, at, block) and the rows
// before that place; no row when the groups hold no more rows than
// rows_before. A row under keys_a_block rows into a day with a time gives
// that day's first time and a Null block instead: the place from which the
// list's rows by time are walked. A place with a block has its rows last.
// Given `named`, the rows before and the groups' values are named there once.
Statement kept_time_read(const KeptCount& count, const std::vector<Params>& groups, std::int64_t rows_before,
                         TimePlaces places, NamedValues* named = nullptr);

// The same place found by find_kept_place: the groups' days as runs of
// (timeless, day, n), and one day's times and blocks as runs of (at, block, n).
KeptRuns kept_day_runs(const KeptCount& count, const std::vector<Params>& groups, TimePlaces places);
KeptRuns kept_time_runs(const KeptCount& count, const std::vector<Params>& groups, TimePlaces places,
                        const Variant& timeless, const Variant& day);
// One day's first time in the list's order, of all the groups' (a time day
// has a time of its own).
Statement kept_first_time_read(const KeptCount& count, const std::vector<Params>& groups, TimePlaces places,
                               const Variant& day);

// Rows of the table that the count holds for the group.
std::int64_t kept_count(Session& session, const KeptCount& count, const Params& group = {});
std::int64_t kept_count(Database& database, const KeptCount& count, const Params& group = {});

// A COUNT(*) or kept count as read back from either engine.
std::int64_t whole_count(const Variant& counted);

}  // namespace lanteva::db
