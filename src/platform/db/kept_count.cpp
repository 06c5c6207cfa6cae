#include "platform/db/kept_count.h"

#include "platform/db/statement_text.h"
#include "platform/db/stored_values.h"

#include <algorithm>
#include <limits>
#include <variant>

namespace lanteva::db {
namespace {

constexpr std::size_t group_slots = 3;

std::string text_literal(std::string_view text) {
  std::string out = "'";
  for (const char c : text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

// The tests over the columns of `row` (NEW, OLD or the table's name).
std::string tests_of(const KeptCount& count, std::string_view row) {
  if (count.where.empty()) return "1 = 1";
  std::string sql;
  for (const ColumnTest& test : count.where) {
    if (!sql.empty()) sql += " AND ";
    // As text: SQLite gives NEW and OLD no column affinity, so a whole
    // number would never equal the constant there.
    sql += "CAST(" + std::string(row) + "." + test.column.quoted() + " AS TEXT)" + (test.equal ? " = " : " <> ") +
           text_literal(test.value);
  }
  return "(" + sql + ")";
}

// The group's key columns g1..g3: "=" and the value as text, "" for NULL
// and for unused slots, so that NULL and "" stay apart.
std::vector<std::string> group_keys_of(const KeptCount& count, std::string_view row) {
  if (count.group_by.size() > group_slots) {
    throw DbError("the kept count " + std::string(count.name.text()) + " groups by more than three columns");
  }
  std::vector<std::string> keys;
  for (const SqlName& column : count.group_by) {
    keys.push_back("COALESCE('=' || CAST(" + std::string(row) + "." + column.quoted() + " AS TEXT), '')");
  }
  while (keys.size() < group_slots) keys.emplace_back("''");
  return keys;
}

// One table the count's rows are kept in: the columns after the counter
// that name a row of it, and what each holds of a row of the counted table.
struct Store {
  std::string table;
  std::vector<std::string> slots;
  std::vector<std::string> keys;
};

// A row's time as a count by time keeps it: whether it has none, its day
// and the time itself. A stored time keeps its own type, so the stored
// times sort as the list's column does; SQLite's day is the text's date
// (its first ten characters: a prefix sorts as the whole text), any other
// value being its own day. A row without a time has a day and time of its
// own, so that the table's key holds no NULL.
std::vector<std::string> time_keys_of(SqlName time, std::string_view row, Engine engine) {
  const std::string t = std::string(row) + "." + time.quoted();
  const std::string timeless = "CASE WHEN " + t + " IS NULL THEN 1 ELSE 0 END";
  if (engine == Engine::sqlite) {
    return {timeless,
            "CASE WHEN " + t + " IS NULL THEN '' WHEN typeof(" + t + ") = 'text' THEN substr(" + t +
                ", 1, 10) ELSE " + t + " END",
            "COALESCE(" + t + ", '')"};
  }
  const std::string none = "TIMESTAMP '2000-01-01 00:00:00'";
  return {timeless, "COALESCE(date_trunc('day', " + t + "), " + none + ")", "COALESCE(" + t + ", " + none + ")"};
}

std::string block_key_of(const KeptCount& count, std::string_view row) {
  return "(" + std::string(row) + "." + count.blocks_of->quoted() + " / " + std::to_string(keys_a_block) + ")";
}

// Where the count's rows are kept: its groups; by blocks of keys; or, by
// time, per day and per time and block of keys.
std::vector<Store> stores_of(const KeptCount& count, std::string_view row, Engine engine) {
  const std::vector<std::string> groups = group_keys_of(count, row);
  const std::vector<std::string> group_slot_names = {"g1", "g2", "g3"};
  if (!count.blocks_of) return {{"kept_counts", group_slot_names, groups}};
  if (!count.by_time) {
    std::vector<std::string> keys = groups;
    keys.push_back(block_key_of(count, row));
    return {{"kept_blocks", {"g1", "g2", "g3", "block"}, keys}};
  }
  const std::vector<std::string> time = time_keys_of(*count.by_time, row, engine);
  std::vector<std::string> day_keys = groups;
  day_keys.insert(day_keys.end(), {time[0], time[1]});
  std::vector<std::string> time_keys = day_keys;
  time_keys.insert(time_keys.end(), {time[2], block_key_of(count, row)});
  return {{"kept_days", {"g1", "g2", "g3", "timeless", "day"}, day_keys},
          {"kept_times", {"g1", "g2", "g3", "timeless", "day", "at", "block"}, time_keys}};
}

std::string listed(const std::vector<std::string>& items, std::string_view prefix = "") {
  std::string out;
  for (const std::string& item : items) out += (out.empty() ? "" : ", ") + std::string(prefix) + item;
  return out;
}

std::string slots_of(const Store& store) { return "counter, " + listed(store.slots); }

// " AND slot = key" for each slot and its key.
std::string same_slots(const std::vector<std::string>& slots, const std::vector<std::string>& keys) {
  std::string out;
  for (std::size_t i = 0; i < keys.size(); ++i) out += " AND " + slots[i] + " = " + keys[i];
  return out;
}

std::string add_one(const KeptCount& count, const Store& store, std::string_view row) {
  return "INSERT INTO " + store.table + " (" + slots_of(store) + ", n) SELECT " + text_literal(count.name.text()) +
         ", " + listed(store.keys) + ", 1 WHERE " + tests_of(count, row) + " ON CONFLICT (" + slots_of(store) +
         ") DO UPDATE SET n = " + store.table + ".n + 1";
}

std::string take_one(const KeptCount& count, const Store& store, std::string_view row) {
  return "UPDATE " + store.table + " SET n = n - 1 WHERE counter = " + text_literal(count.name.text()) +
         same_slots(store.slots, store.keys) + " AND " + tests_of(count, row);
}

// GROUP BY the key columns after the counter: "2, 3, 4" or "2, 3, 4, 5".
std::string key_positions(const Store& store, std::size_t first) {
  std::string out;
  for (std::size_t i = 0; i < store.slots.size(); ++i) out += (i == 0 ? "" : ", ") + std::to_string(first + i);
  return out;
}

// Every column the counts read of a row: their tests', their groups',
// their keys' and their times'.
std::vector<SqlName> columns_read(const std::vector<const KeptCount*>& counts) {
  std::vector<SqlName> columns;
  const auto add = [&columns](SqlName column) {
    for (const SqlName& known : columns) {
      if (known.text() == column.text()) return;
    }
    columns.push_back(column);
  };
  for (const KeptCount* count : counts) {
    for (const ColumnTest& test : count->where) add(test.column);
    for (const SqlName& column : count->group_by) add(column);
    if (count->blocks_of) add(*count->blocks_of);
    if (count->by_time) add(*count->by_time);
  }
  return columns;
}

std::string quoted_list(const std::vector<SqlName>& columns) {
  std::string out;
  for (const SqlName& column : columns) out += (out.empty() ? "" : ", ") + column.quoted();
  return out;
}

// Row triggers whose WHEN lets through only a row the count holds, and on
// an update only one whose counted values changed: an update of other
// columns runs nothing.
std::string sqlite_ddl(const KeptCount& count) {
  const std::string name = "kept_" + std::string(count.name.text());
  const std::string table = count.table.quoted();
  std::string added, taken;
  for (const Store& store : stores_of(count, "NEW", Engine::sqlite)) added += add_one(count, store, "NEW") + "; ";
  for (const Store& store : stores_of(count, "OLD", Engine::sqlite)) taken += take_one(count, store, "OLD") + "; ";
  std::string ddl = "DROP TRIGGER IF EXISTS " + name + "_insert;\nDROP TRIGGER IF EXISTS " + name +
                    "_delete;\nDROP TRIGGER IF EXISTS " + name + "_update;\n" +
                    "CREATE TRIGGER " + name + "_insert AFTER INSERT ON " + table + " WHEN " + tests_of(count, "NEW") +
                    " BEGIN " + added + "END;\n" +
                    "CREATE TRIGGER " + name + "_delete AFTER DELETE ON " + table + " WHEN " + tests_of(count, "OLD") +
                    " BEGIN " + taken + "END;\n";
  const std::vector<SqlName> read = columns_read({&count});
  if (read.empty()) return ddl;  // no update moves a row of a count that reads no column
  std::string changed;
  for (const SqlName& column : read) {
    changed += (changed.empty() ? "" : " OR ") + std::string("OLD.") + column.quoted() + " IS NOT NEW." +
               column.quoted();
  }
  return ddl + "CREATE TRIGGER " + name + "_update AFTER UPDATE OF " + quoted_list(read) + " ON " + table +
         " WHEN (" + tests_of(count, "OLD") + " OR " + tests_of(count, "NEW") + ") AND (" + changed + ") BEGIN " +
         taken + added + "END;\n";
}

// A statement's rows on one side of its change: new_rows added, old_rows
// taken away.
struct Side {
  std::string_view rows;
  std::string_view sign;
};

// One statement per table of kept rows for all the table's counts: each
// count's changed rows, +1 or -1 each, summed per kept row, so that a
// group a statement leaves as it was is not written at all.
std::string net_changes(const std::vector<const KeptCount*>& counts, const std::vector<Side>& sides) {
  struct Changes {
    std::vector<std::string> slots;
    std::string rows;
  };
  std::vector<std::pair<std::string, Changes>> by_store;
  for (const KeptCount* count : counts) {
    for (const Side& side : sides) {
      for (const Store& store : stores_of(*count, side.rows, Engine::postgresql)) {
        auto at = std::find_if(by_store.begin(), by_store.end(),
                               [&store](const auto& known) { return known.first == store.table; });
        if (at == by_store.end()) at = by_store.insert(by_store.end(), {store.table, {store.slots, {}}});
        std::string keys;
        for (std::size_t i = 0; i < store.keys.size(); ++i) keys += ", " + store.keys[i] + " AS " + store.slots[i];
        at->second.rows += std::string(at->second.rows.empty() ? "" : " UNION ALL ") + "SELECT " +
                           text_literal(count->name.text()) + " AS counter" + keys + ", " + std::string(side.sign) +
                           " AS n FROM " + std::string(side.rows) + " WHERE " + tests_of(*count, side.rows);
      }
    }
  }
  std::string out;
  for (const auto& [table, changes] : by_store) {
    const std::string slots = "counter, " + listed(changes.slots);
    out += "  INSERT INTO " + table + " AS c (" + slots + ", n) SELECT " + slots + ", SUM(n) FROM (" + changes.rows +
           ") AS d GROUP BY " + slots + " HAVING SUM(n) <> 0 ON CONFLICT (" + slots +
           ") DO UPDATE SET n = c.n + EXCLUDED.n;\n";
  }
  return out;
}

std::string plpgsql_function(const std::string& name, const std::string& body) {
  return "CREATE OR REPLACE FUNCTION " + name + "() RETURNS trigger LANGUAGE plpgsql AS $kept$\nBEGIN\n" + body +
         "  RETURN NULL;\nEND\n$kept$;\n";
}

std::string statement_trigger(const std::string& name, std::string_view event, const std::string& table,
                              std::string_view transition_tables) {
  return "CREATE OR REPLACE TRIGGER " + name + " AFTER " + std::string(event) + " ON " + table +
         std::string(transition_tables) + " FOR EACH STATEMENT EXECUTE FUNCTION " + name + "();\n";
}

// Statement triggers over the transition tables, one set per table for all
// its counts: a statement costs one function call and one write per table
// of kept rows, whatever the number of counts and rows, and an update that
// changes none of the values the counts read returns before writing.
std::string postgres_ddl(SqlName table_name, const std::vector<const KeptCount*>& counts) {
  const std::string table = table_name.quoted();
  const std::string name = "kept_on_" + std::string(table_name.text());
  std::string ddl;
  // What earlier versions made for each count.
  for (const KeptCount* count : counts) {
    const std::string old = "kept_" + std::string(count->name.text());
    ddl += "DROP FUNCTION IF EXISTS " + old + "() CASCADE;\nDROP FUNCTION IF EXISTS " + old + "_clear() CASCADE;\n";
  }
  const std::vector<SqlName> read = columns_read(counts);
  std::vector<std::string> stores;
  std::string counters;
  for (const KeptCount* count : counts) {
    for (const Store& store : stores_of(*count, table, Engine::postgresql)) {
      if (std::find(stores.begin(), stores.end(), store.table) == stores.end()) stores.push_back(store.table);
    }
    counters += (counters.empty() ? "" : ", ") + text_literal(count->name.text());
  }
  ddl += plpgsql_function(name + "_insert", net_changes(counts, {{"new_rows", "1"}})) +
         statement_trigger(name + "_insert", "INSERT", table, " REFERENCING NEW TABLE AS new_rows") +
         plpgsql_function(name + "_delete", net_changes(counts, {{"old_rows", "-1"}})) +
         statement_trigger(name + "_delete", "DELETE", table, " REFERENCING OLD TABLE AS old_rows");
  if (read.empty()) {
    ddl += "DROP TRIGGER IF EXISTS " + name + "_update ON " + table + ";\n";
  } else {
    // The rows as the counts read them, before and after: the same rows
    // (EXCEPT ALL, NULL equal to NULL) leave every count as it was.
    const std::string unchanged = "  IF NOT EXISTS (SELECT " + quoted_list(read) + " FROM old_rows EXCEPT ALL SELECT " +
                                  quoted_list(read) + " FROM new_rows) THEN\n    RETURN NULL;\n  END IF;\n";
    ddl += plpgsql_function(name + "_update", unchanged + net_changes(counts, {{"old_rows", "-1"}, {"new_rows", "1"}})) +
           statement_trigger(name + "_update", "UPDATE", table,
                             " REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows");
  }
  // TRUNCATE passes no rows.
  std::string cleared;
  for (const std::string& store : stores) cleared += "  DELETE FROM " + store + " WHERE counter IN (" + counters + ");\n";
  return ddl + plpgsql_function(name + "_clear", cleared) +
         "CREATE OR REPLACE TRIGGER " + name + "_truncate AFTER TRUNCATE ON " + table +
         " FOR EACH STATEMENT EXECUTE FUNCTION " + name + "_clear();\n";
}

Variant group_key(const KeptCount& count, const Variant& value) {
  switch (value.type()) {
    case Variant::Type::Null: return Variant(std::string());
    case Variant::Type::String: return Variant(std::string("=").append(value.as_string()));
    case Variant::Type::Int16: return Variant(std::string("=").append(std::to_string(value.as_int16())));
    case Variant::Type::Int32: return Variant(std::string("=").append(std::to_string(value.as_int32())));
    default:
      throw DbError("the kept count " + std::string(count.name.text()) +
                    " is read by a text, a whole number or Null, as its columns hold");
  }
}

Params group_keys(const KeptCount& count, const Params& group) {
  if (group.size() != count.group_by.size()) {
    throw DbError("the kept count " + std::string(count.name.text()) + " is read with " +
                  std::to_string(count.group_by.size()) + " group values, not " + std::to_string(group.size()));
  }
  Params keys{Variant(std::string(count.name.text()))};
  for (const Variant& value : group) keys.push_back(group_key(count, value));
  while (keys.size() < 1 + group_slots) keys.emplace_back(std::string());
  return keys;
}

}  // namespace

std::string kept_counts_table_ddl(Engine engine) {
  // SQLite keeps a time in a column of no type as the counted column holds
  // it (text, or a number written from outside), so both sort alike.
  const std::string time = engine == Engine::sqlite ? "" : " timestamp(0)";
  return "CREATE TABLE IF NOT EXISTS kept_counts (counter TEXT NOT NULL, g1 TEXT NOT NULL, g2 TEXT NOT NULL, "
         "g3 TEXT NOT NULL, n BIGINT NOT NULL, PRIMARY KEY (counter, g1, g2, g3));\n"
         "CREATE TABLE IF NOT EXISTS kept_blocks (counter TEXT NOT NULL, g1 TEXT NOT NULL, g2 TEXT NOT NULL, "
         "g3 TEXT NOT NULL, block BIGINT NOT NULL, n BIGINT NOT NULL, PRIMARY KEY (counter, g1, g2, g3, block));\n"
         "CREATE TABLE IF NOT EXISTS kept_days (counter TEXT NOT NULL, g1 TEXT NOT NULL, g2 TEXT NOT NULL, "
         "g3 TEXT NOT NULL, timeless SMALLINT NOT NULL, day" + time + " NOT NULL, n BIGINT NOT NULL, "
         "PRIMARY KEY (counter, g1, g2, g3, timeless, day));\n"
         "CREATE TABLE IF NOT EXISTS kept_times (counter TEXT NOT NULL, g1 TEXT NOT NULL, g2 TEXT NOT NULL, "
         "g3 TEXT NOT NULL, timeless SMALLINT NOT NULL, day" + time + " NOT NULL, at" + time + " NOT NULL, "
         "block BIGINT NOT NULL, n BIGINT NOT NULL, PRIMARY KEY (counter, g1, g2, g3, timeless, day, at, block))" +
         // A PostgreSQL plan merges no ranges of the key: the blocks of a
         // count's groups come in order from an index by block.
         std::string(engine == Engine::postgresql
                         ? ";\nCREATE INDEX IF NOT EXISTS kept_blocks_by_block ON kept_blocks (counter, block)"
                         : "");
}

std::string kept_triggers_ddl(SqlName table, const std::vector<KeptCount>& kept, Engine engine) {
  std::vector<const KeptCount*> counts;
  for (const KeptCount& count : kept) {
    if (count.table.text() != table.text()) continue;
    if (count.by_time && !count.blocks_of) {
      throw DbError("the kept count " + std::string(count.name.text()) + " is kept by time and so needs blocks_of");
    }
    counts.push_back(&count);
  }
  if (counts.empty()) return {};
  if (engine == Engine::postgresql) return postgres_ddl(table, counts);
  std::string ddl;
  for (const KeptCount* count : counts) ddl += sqlite_ddl(*count);
  return ddl;
}

std::string kept_count_fill(const KeptCount& count, Engine engine) {
  const std::string table = count.table.quoted();
  std::string out;
  for (const Store& store : stores_of(count, table, engine)) {
    out += "DELETE FROM " + store.table + " WHERE counter = " + text_literal(count.name.text()) +
           ";\nINSERT INTO " + store.table + " (" + slots_of(store) + ", n) SELECT " +
           text_literal(count.name.text()) + ", " + listed(store.keys) + ", COUNT(*) FROM " + table + " WHERE " +
           tests_of(count, table) + " GROUP BY " + key_positions(store, 2) + ";\n";
  }
  return out;
}

Statement kept_count_read(const KeptCount& count, const Params& group) {
  return {"SELECT n FROM kept_counts WHERE counter = ? AND g1 = ? AND g2 = ? AND g3 = ?", group_keys(count, group)};
}

// The parts' blocks in the list's order, each with the rows before it: the
// block where those reach past rows_before holds the row. The sum runs over
// the parts' block counts, a thousandth of their rows.
Statement kept_block_read(const std::vector<BlockPart>& parts, std::int64_t rows_before, KeyOrder order) {
  return kept_block_read(parts, Statement{"?", {whole_number_value(rows_before)}}, order);
}

namespace {

// Text, or an expression with its values, in the order of the text.
using Pieces = std::initializer_list<std::variant<std::string, const Statement*>>;

void add_pieces(Statement& read, Pieces pieces) {
  for (const auto& piece : pieces) {
    if (const auto* text = std::get_if<std::string>(&piece)) {
      read.sql += *text;
    } else {
      const Statement& value = *std::get<const Statement*>(piece);
      read.sql += value.sql;
      read.params.insert(read.params.end(), value.params.begin(), value.params.end());
    }
  }
}

// The test of a group's kept rows, its values bound where it stands or
// named once.
Statement group_test(const KeptCount& count, const Params& group, NamedValues* named) {
  const Params keys = group_keys(count, group);
  if (named == nullptr) return {"counter = ? AND g1 = ? AND g2 = ? AND g3 = ?", keys};
  Statement test;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    test.sql += std::string(i == 0 ? "counter" : " AND g" + std::to_string(i)) + " = " + named->name(keys[i], "TEXT").sql;
  }
  return test;
}

}  // namespace

// One group's blocks summed from the nearer end of the list, its rows
// given: the scan of the count's key stops at the block that holds the row.
Statement kept_block_read_from_nearer_end(const BlockPart& part, const Statement& rows_before,
                                          const Statement& rows_in_list, KeyOrder order, NamedValues* named) {
  const bool highest_first = order == KeyOrder::highest_first;
  Statement read;
  const auto add = [&read](Pieces pieces) { add_pieces(read, pieces); };
  const Statement group = group_test(*part.count, part.groups.front(), named);
  const std::string bound = std::string(highest_first ? "(block + 1)" : "block") + " * " + std::to_string(keys_a_block);
  const Statement& r = rows_before;
  const Statement& c = rows_in_list;
  // The blocks from one end, each with the rows up to its end from that
  // end: the first block whose rows reach past a place holds its row.
  // Every block read holds a row, so that block is among the first place
  // + 1: that LIMIT makes the generic plan stream the key's index into the
  // running sum and stop there, where it would otherwise sort all the
  // group's blocks first. The limits and the test of the nearer end are
  // worked out within the list's count and compared, never multiplied,
  // so that a page far past the end overflows nothing. The test is the
  // LIMIT's, so that the other end stops before its first block: as a
  // filter it was a node every block read passed through. The counts are
  // summed as integers (a block's rows are at most keys_a_block), which
  // PostgreSQL adds up in a bigint rather than a slower numeric.
  const auto blocks_from = [&](bool top, const std::string& gate, Pieces blocks_at_most) {
    const std::string way = highest_first == top ? " DESC" : "";
    add({"(SELECT block, n, SUM(CAST(n AS INTEGER)) OVER (ORDER BY block" + way +
             " ROWS UNBOUNDED PRECEDING) AS rows_through FROM kept_blocks WHERE ",
         &group, " AND n > 0 ORDER BY block" + way + " LIMIT CASE WHEN ", &r, gate, &c, " - ", &r, " THEN "});
    add(blocks_at_most);
    add({" ELSE 0 END) AS blocks"});
  };
  add({"SELECT bound, rows_over, n FROM (SELECT " + bound + " AS bound, rows_through - n AS rows_over, n FROM "});
  blocks_from(true, " < ", {"LEAST(", &r, ", ", &c, ") + 1"});
  add({" WHERE rows_through > ", &r, " UNION ALL SELECT " + bound + ", ", &c, " - rows_through, n FROM "});
  blocks_from(false, " >= ", {"GREATEST(", &c, " - ", &r, ", 0)"});
  add({" WHERE rows_through > ", &c, " - 1 - ", &r, ") AS found LIMIT 1"});
  return read;
}

// Several groups' or counts' blocks summed from the nearer end of the list,
// its rows given. Each group's blocks are read in the list's order over
// the count's key and merged, so that the generic plan streams them into
// the sum and stops at the block that holds the row, as for one group: a
// group holds at most place + 1 blocks before it, since every block of a
// group that holds a row holds one of the list (rows counted twice lie in
// blocks of both sides). Read apart and then sorted, as a plan of one
// condition over all the groups chooses, every block is read. The nearer
// end is chosen as for one group, within the list's count.
Statement kept_parts_read_from_nearer_end(const std::vector<BlockPart>& parts, const Statement& rows_before,
                                          const Statement& rows_in_list, KeyOrder order, NamedValues* named) {
  const bool highest_first = order == KeyOrder::highest_first;
  std::vector<Statement> groups;
  for (const BlockPart& part : parts) {
    for (const Params& group : part.groups) groups.push_back(group_test(*part.count, group, named));
  }
  Statement read;
  const auto add = [&read](Pieces pieces) { add_pieces(read, pieces); };
  const Statement& r = rows_before;
  const Statement& c = rows_in_list;
  const std::string bound = std::string(highest_first ? "(block + 1)" : "block") + " * " + std::to_string(keys_a_block);
  // The summed blocks from one end, each with the rows before it from there.
  const auto blocks_from = [&](bool top, const std::string& gate, const Statement& blocks_at_most) {
    const std::string way = highest_first == top ? " DESC" : "";
    add({"(SELECT block, n, CAST(SUM(n) OVER (ORDER BY block" + way +
         " ROWS UNBOUNDED PRECEDING) AS BIGINT) - n AS rows_past FROM (SELECT block, CAST(SUM(n) AS BIGINT) AS n FROM ("});
    auto of_group = groups.begin();
    for (const BlockPart& part : parts) {
      for (std::size_t i = 0; i < part.groups.size(); ++i, ++of_group) {
        add({std::string(of_group == groups.begin() ? "" : " UNION ALL ") + "(SELECT block, " +
                 (part.taken_away ? "-n" : "n") + " AS n FROM kept_blocks WHERE ",
             &*of_group, " AND n > 0 ORDER BY block" + way + " LIMIT CASE WHEN ", &r, gate, &c, " - ", &r,
             " THEN ", &blocks_at_most, " ELSE 0 END)"});
      }
    }
    add({") AS parts GROUP BY block HAVING SUM(n) > 0 ORDER BY block" + way + " LIMIT ", &blocks_at_most,
         ") AS summed) AS blocks"});
  };
  Statement from_top;
  add_pieces(from_top, {"LEAST(", &r, ", ", &c, ") + 1"});
  Statement from_bottom;
  add_pieces(from_bottom, {"GREATEST(", &c, " - ", &r, ", 0)"});
  add({"SELECT bound, rows_over, n FROM (SELECT " + bound + " AS bound, rows_past AS rows_over, n FROM "});
  blocks_from(true, " < ", from_top);
  add({" WHERE rows_past <= ", &r, " AND rows_past + n > ", &r, " UNION ALL SELECT " + bound + ", ", &c,
       " - rows_past - n, n FROM "});
  blocks_from(false, " >= ", from_bottom);
  add({" WHERE rows_past <= (", &c, " - 1 - ", &r, ") AND rows_past + n > (", &c, " - 1 - ", &r,
       ")) AS found LIMIT 1"});
  return read;
}

Statement kept_block_read(const std::vector<BlockPart>& parts, const Statement& rows_before, KeyOrder order,
                          const Statement* rows_in_list, NamedValues* named) {
  if (parts.empty()) throw DbError("a block read needs a count to read");
  for (const BlockPart& part : parts) {
    const KeptCount& count = *part.count;
    if (!count.blocks_of || count.by_time) {
      throw DbError("the kept count " + std::string(count.name.text()) + " is not kept by blocks of keys alone");
    }
    if (part.groups.empty()) throw DbError("the kept count " + std::string(count.name.text()) + " is read with no group");
  }
  if (rows_in_list != nullptr && parts.size() == 1 && parts.front().groups.size() == 1 && !parts.front().taken_away) {
    return kept_block_read_from_nearer_end(parts.front(), rows_before, *rows_in_list, order, named);
  }
  if (rows_in_list != nullptr) return kept_parts_read_from_nearer_end(parts, rows_before, *rows_in_list, order, named);
  Statement read;
  read.params = {whole_number_value(keys_a_block)};
  std::string blocks;
  for (const BlockPart& part : parts) {
    const KeptCount& count = *part.count;
    blocks += std::string(blocks.empty() ? "" : " UNION ALL ") + "SELECT block, " + (part.taken_away ? "-n" : "n") +
              " AS n FROM kept_blocks WHERE counter = ? AND (";
    read.params.emplace_back(std::string(count.name.text()));
    for (std::size_t i = 0; i < part.groups.size(); ++i) {
      blocks += (i == 0 ? "" : " OR ") + std::string("(g1 = ? AND g2 = ? AND g3 = ?)");
      const Params keys = group_keys(count, part.groups[i]);
      read.params.insert(read.params.end(), keys.begin() + 1, keys.end());
    }
    blocks += ")";
  }
  // The blocks summed in the list's order, so that the sum streams; one
  // block holds the row, and the LIMIT stops the sum there.
  const bool highest_first = order == KeyOrder::highest_first;
  read.sql = std::string("SELECT ") + (highest_first ? "(block + 1) * ?" : "block * ?") +
             ", rows_over, n FROM (SELECT block, n, CAST(SUM(n) OVER (ORDER BY block " +
             (highest_first ? "DESC" : "ASC") + " ROWS UNBOUNDED PRECEDING) AS BIGINT) - n AS rows_over FROM (SELECT "
             "block, CAST(SUM(n) AS BIGINT) AS n FROM (" + blocks + ") AS parts GROUP BY block ORDER BY block " +
             (highest_first ? "DESC" : "ASC") + ") AS summed WHERE n > 0) "
             "AS blocks WHERE rows_over <= " + rows_before.sql + " AND rows_over + n > " + rows_before.sql + " LIMIT 1";
  for (int twice = 0; twice < 2; ++twice) {
    read.params.insert(read.params.end(), rows_before.params.begin(), rows_before.params.end());
  }
  return read;
}

// The groups' days in the list's order, each with the rows before it, give
// the day that holds the row. Under a block's worth of rows into its day,
// the place is the day's first time, from which a walk over the list's
// index costs less than summing the day's times (a row each when times
// rarely repeat). Further in, that day's times and blocks, in the same
// order, give the block that holds it. Each group is read apart, so that
// every read is a range of the count's key.
Statement kept_time_read(const KeptCount& count, const std::vector<Params>& groups, std::int64_t rows_before,
                         TimePlaces places, NamedValues* named) {
  if (!count.blocks_of || !count.by_time) {
    throw DbError("the kept count " + std::string(count.name.text()) + " is not kept by time and blocks of keys");
  }
  if (groups.empty()) throw DbError("the kept count " + std::string(count.name.text()) + " is read with no group");
  const std::string way = places.oldest_first ? " ASC" : " DESC";
  const std::string timeless_way = places.timeless_first ? " DESC" : " ASC";
  const Variant before = whole_number_value(rows_before);
  // The rows before, bound at each place or named once.
  const std::string r = named != nullptr ? named->whole_number(rows_before).sql : "?";
  std::vector<Statement> tests;
  for (const Params& group : groups) tests.push_back(group_test(count, group, named));
  Statement read;
  const auto bind_before = [&](std::size_t times) {
    if (named == nullptr) read.params.insert(read.params.end(), times, before);
  };
  // "SELECT columns FROM table WHERE <the i-th group> <rest>", and the same
  // for every group joined.
  const auto of_group = [&](std::size_t i, const std::string& columns, const std::string& table,
                            const std::string& rest) {
    read.params.insert(read.params.end(), tests[i].params.begin(), tests[i].params.end());
    return "SELECT " + columns + " FROM " + table + " WHERE " + tests[i].sql + rest;
  };
  const auto of_groups = [&](const std::string& columns, const std::string& table, const std::string& rest) {
    std::string sql;
    for (std::size_t i = 0; i < groups.size(); ++i) {
      sql += std::string(sql.empty() ? "" : " UNION ALL ") + of_group(i, columns, table, rest);
    }
    return sql;
  };
  // The groups' kept rows of `table` that hold rows, added up per place
  // where there are several groups, in `order` (and its LIMIT).
  const auto kept_rows = [&](const std::string& columns, const std::string& table, const std::string& rest,
                             const std::string& order) {
    if (groups.size() == 1) {
      return "(" + of_group(0, columns + ", n", table, rest + " AND n > 0") + " ORDER BY " + order +
             ") AS kept";
    }
    return "(SELECT " + columns + ", CAST(SUM(n) AS BIGINT) AS n FROM (" + of_groups(columns + ", n", table, rest) +
           ") AS of_groups GROUP BY " + columns + " HAVING SUM(n) > 0 ORDER BY " + order + ") AS summed";
  };
  read.sql = "WITH days AS (SELECT timeless, day, n, CAST(SUM(n) OVER (ORDER BY timeless" + timeless_way + ", day" +
             way + " ROWS UNBOUNDED PRECEDING) AS BIGINT) - n AS rows_over FROM " +
             kept_rows("timeless, day", "kept_days", "", "timeless" + timeless_way + ", day" + way + " LIMIT ?") +
             "), "
             "chosen AS (SELECT timeless, day, rows_over, CASE WHEN timeless = 0 AND " + r +
             " - rows_over < ? THEN 1 ELSE 0 END AS walked FROM days WHERE rows_over <= " + r +
             " AND rows_over + n > " + r + " LIMIT 1) ";
  // Days are calendar days, far fewer than that limit's cap.
  const std::int64_t days_at_most = std::min<std::int64_t>(rows_before, std::numeric_limits<std::int32_t>::max() - 1) + 1;
  read.params.push_back(whole_number_value(days_at_most));
  bind_before(1);
  read.params.push_back(whole_number_value(keys_a_block));
  bind_before(2);
  // The chosen day's times and blocks, read beside it rather than from
  // subqueries of it: each of those is a plan of its own to start. A block
  // of one time holds at most a block's keys a group, so its rows are
  // summed as integers.
  read.sql += "SELECT timeless, at, block, rows_over, n FROM (SELECT chosen.timeless, times.at, times.block, "
              "times.rows_over, times.n FROM chosen, LATERAL (SELECT at, block, n, chosen.rows_over + "
              "SUM(CAST(n AS INTEGER)) OVER (ORDER BY at" + way + ", block" + way + " ROWS UNBOUNDED PRECEDING) - n "
              "AS rows_over FROM " +
              kept_rows("at, block", "kept_times", " AND timeless = chosen.timeless AND day = chosen.day",
                        "at" + way + ", block" + way + " LIMIT " + r + " - chosen.rows_over + 1") +
              ") AS times WHERE chosen.walked = 0 AND times.rows_over <= " + r + " AND times.rows_over + times.n > " +
              r + " LIMIT 1) AS found";
  bind_before(3);
  // A group's first time of the day: the first of its range of the key.
  const std::string first_time = " AND timeless = 0 AND day = chosen.day ORDER BY at" + way + " LIMIT 1";
  std::string firsts;
  if (groups.size() == 1) {
    firsts = of_group(0, "at", "kept_times", first_time);
  } else {
    for (std::size_t i = 0; i < groups.size(); ++i) {
      firsts += std::string(i == 0 ? "" : " UNION ALL ") + "SELECT at FROM (" +
                of_group(i, "at", "kept_times", first_time) + ") AS first_" + std::to_string(i);
    }
    firsts = "SELECT " + std::string(places.oldest_first ? "MIN" : "MAX") + "(at) AS at FROM (" + firsts + ") AS firsts";
  }
  read.sql += " UNION ALL SELECT chosen.timeless, first_time.at, NULL, chosen.rows_over, NULL FROM chosen, LATERAL (" +
              firsts + ") AS first_time WHERE chosen.walked = 1";
  return read;
}

KeptRuns kept_block_runs(const std::vector<BlockPart>& parts, KeyOrder order) {
  const bool highest_first = order == KeyOrder::highest_first;
  return {[parts, highest_first](bool from_bottom) {
            std::vector<KeptRun> runs;
            const std::string way = highest_first != from_bottom ? " DESC" : "";
            for (const BlockPart& part : parts) {
              for (const Params& group : part.groups) {
                runs.push_back({{"SELECT block, n FROM kept_blocks WHERE counter = ? AND g1 = ? AND g2 = ? AND "
                                 "g3 = ? ORDER BY block" + way,
                                 group_keys(*part.count, group)},
                                part.taken_away});
              }
            }
            return runs;
          },
          {highest_first}};
}

// Each group's days with a time and those without apart, so that every run
// is read in the order of the count's key.
KeptRuns kept_day_runs(const KeptCount& count, const std::vector<Params>& groups, TimePlaces places) {
  return {[&count, groups, places](bool from_bottom) {
            std::vector<KeptRun> runs;
            const std::string way = places.oldest_first == from_bottom ? " DESC" : "";
            for (const Params& group : groups) {
              for (const char* timeless : {"0", "1"}) {
                runs.push_back({{"SELECT timeless, day, n FROM kept_days WHERE counter = ? AND g1 = ? AND g2 = ? "
                                 "AND g3 = ? AND timeless = " + std::string(timeless) + " ORDER BY day" + way,
                                 group_keys(count, group)}});
              }
            }
            return runs;
          },
          {places.timeless_first, !places.oldest_first}};
}

KeptRuns kept_time_runs(const KeptCount& count, const std::vector<Params>& groups, TimePlaces places,
                        const Variant& timeless, const Variant& day) {
  return {[&count, groups, places, timeless, day](bool from_bottom) {
            std::vector<KeptRun> runs;
            const std::string way = places.oldest_first == from_bottom ? " DESC" : "";
            for (const Params& group : groups) {
              KeptRun run{{"SELECT at, block, n FROM kept_times WHERE counter = ? AND g1 = ? AND g2 = ? AND g3 = ? "
                           "AND timeless = ? AND day = ? ORDER BY at" + way + ", block" + way,
                           group_keys(count, group)}};
              run.select.params.insert(run.select.params.end(), {timeless, day});
              runs.push_back(std::move(run));
            }
            return runs;
          },
          {!places.oldest_first, !places.oldest_first}};
}

Statement kept_first_time_read(const KeptCount& count, const std::vector<Params>& groups, TimePlaces places,
                               const Variant& day) {
  const std::string way = places.oldest_first ? "" : " DESC";
  Statement read;
  std::string firsts;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    firsts += std::string(i == 0 ? "" : " UNION ALL ") + "SELECT at FROM (SELECT at FROM kept_times WHERE counter = ? "
              "AND g1 = ? AND g2 = ? AND g3 = ? AND timeless = 0 AND day = ? ORDER BY at" + way + " LIMIT 1) AS first_" +
              std::to_string(i);
    const Params keys = group_keys(count, groups[i]);
    read.params.insert(read.params.end(), keys.begin(), keys.end());
    read.params.push_back(day);
  }
  read.sql = std::string("SELECT ") + (places.oldest_first ? "MIN" : "MAX") + "(at) FROM (" + firsts + ") AS firsts";
  return read;
}

std::int64_t kept_count(Session& session, const KeptCount& count, const Params& group) {
  const Statement read = kept_count_read(count, group);
  return whole_count(session.scalar(read.sql, read.params));
}

std::int64_t kept_count(Database& database, const KeptCount& count, const Params& group) {
  const Statement read = kept_count_read(count, group);
  return whole_count(database.scalar(read.sql, read.params));
}

std::int64_t whole_count(const Variant& counted) {
  switch (counted.type()) {
    case Variant::Type::Int16: return counted.as_int16();
    case Variant::Type::Int32: return counted.as_int32();
    case Variant::Type::Double: return static_cast<std::int64_t>(counted.as_double());
    default: return 0;  // no row: nothing counted yet
  }
}

}  // namespace lanteva::db
