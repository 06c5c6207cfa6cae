#include "platform/db/kept_count.h"

#include "platform/db/stored_values.h"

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
// and for unused slots, so that NULL and "" stay apart; then, for a count by
// blocks, the block of the row's key.
std::vector<std::string> keys_of(const KeptCount& count, std::string_view row) {
  if (count.group_by.size() > group_slots) {
    throw DbError("the kept count " + std::string(count.name.text()) + " groups by more than three columns");
  }
  std::vector<std::string> keys;
  for (const SqlName& column : count.group_by) {
    keys.push_back("COALESCE('=' || CAST(" + std::string(row) + "." + column.quoted() + " AS TEXT), '')");
  }
  while (keys.size() < group_slots) keys.emplace_back("''");
  if (count.blocks_of) {
    keys.push_back("(" + std::string(row) + "." + count.blocks_of->quoted() + " / " + std::to_string(keys_a_block) +
                   ")");
  }
  return keys;
}

// Where the count's rows are kept, and the columns that name one of them.
std::string store_of(const KeptCount& count) { return count.blocks_of ? "kept_blocks" : "kept_counts"; }

constexpr const char* slot_names[] = {"g1", "g2", "g3", "block"};

std::string slots_of(const KeptCount& count) {
  return count.blocks_of ? "counter, g1, g2, g3, block" : "counter, g1, g2, g3";
}

// The slot columns of the store's row `stored` ("c", or "" for unqualified).
std::vector<std::string> slots_named(const KeptCount& count, std::string_view stored) {
  const std::string prefix = stored.empty() ? "" : std::string(stored) + ".";
  std::vector<std::string> slots;
  for (std::size_t i = 0; i < group_slots + (count.blocks_of ? 1 : 0); ++i) slots.push_back(prefix + slot_names[i]);
  return slots;
}

std::string joined(const std::vector<std::string>& keys) {
  std::string out;
  for (const std::string& key : keys) out += ", " + key;
  return out;
}

// " AND slot = key" for each slot and its key.
std::string same_slots(const std::vector<std::string>& slots, const std::vector<std::string>& keys) {
  std::string out;
  for (std::size_t i = 0; i < keys.size(); ++i) out += " AND " + slots[i] + " = " + keys[i];
  return out;
}

std::string add_one(const KeptCount& count, std::string_view row) {
  const std::string store = store_of(count);
  return "INSERT INTO " + store + " (" + slots_of(count) + ", n) SELECT " + text_literal(count.name.text()) +
         joined(keys_of(count, row)) + ", 1 WHERE " + tests_of(count, row) + " ON CONFLICT (" + slots_of(count) +
         ") DO UPDATE SET n = " + store + ".n + 1";
}

std::string take_one(const KeptCount& count, std::string_view row) {
  return "UPDATE " + store_of(count) + " SET n = n - 1 WHERE counter = " + text_literal(count.name.text()) +
         same_slots(slots_named(count, ""), keys_of(count, row)) + " AND " + tests_of(count, row);
}

// GROUP BY the key columns after the counter: "2, 3, 4" or "2, 3, 4, 5".
std::string key_positions(const KeptCount& count, std::size_t first) {
  std::string out;
  const std::size_t slots = slots_named(count, "").size();
  for (std::size_t i = 0; i < slots; ++i) out += (i == 0 ? "" : ", ") + std::to_string(first + i);
  return out;
}

std::string fill(const KeptCount& count) {
  const std::string table = count.table.quoted();
  const std::string store = store_of(count);
  return "DELETE FROM " + store + " WHERE counter = " + text_literal(count.name.text()) + ";\nINSERT INTO " + store +
         " (" + slots_of(count) + ", n) SELECT " + text_literal(count.name.text()) + joined(keys_of(count, table)) +
         ", COUNT(*) FROM " + table + " WHERE " + tests_of(count, table) + " GROUP BY " + key_positions(count, 2) +
         ";\n";
}

std::string sqlite_ddl(const KeptCount& count) {
  const std::string name = "kept_" + std::string(count.name.text());
  const std::string table = count.table.quoted();
  return "CREATE TRIGGER " + name + "_insert AFTER INSERT ON " + table + " WHEN " + tests_of(count, "NEW") +
         " BEGIN " + add_one(count, "NEW") + "; END;\n" +
         "CREATE TRIGGER " + name + "_delete AFTER DELETE ON " + table + " WHEN " + tests_of(count, "OLD") +
         " BEGIN " + take_one(count, "OLD") + "; END;\n" +
         "CREATE TRIGGER " + name + "_update AFTER UPDATE ON " + table + " WHEN " + tests_of(count, "OLD") +
         " OR " + tests_of(count, "NEW") + " BEGIN " + take_one(count, "OLD") + "; " + add_one(count, "NEW") +
         "; END;\n" + fill(count);
}

// The key columns of a statement's changes as d's columns g1, g2, g3 (block).
std::string changes_of(const KeptCount& count, std::string_view rows) {
  const std::vector<std::string> keys = keys_of(count, rows);
  std::string out;
  for (std::size_t i = 0; i < keys.size(); ++i) out += (i == 0 ? "" : ", ") + keys[i] + " AS " + slot_names[i];
  return out;
}

// Statement triggers over the transition tables: one change of the count's
// row per group and statement, so a statement writing many rows does not
// stack versions of the same count row.
std::string postgres_ddl(const KeptCount& count) {
  const std::string name = "kept_" + std::string(count.name.text());
  const std::string table = count.table.quoted();
  const std::string counter = text_literal(count.name.text());
  const std::string store = store_of(count);
  return "CREATE FUNCTION " + name + "() RETURNS trigger LANGUAGE plpgsql AS $kept$\nBEGIN\n"
         "  IF TG_OP <> 'INSERT' THEN\n"
         "    UPDATE " + store + " AS c SET n = c.n - d.n FROM (SELECT " + changes_of(count, "old_rows") +
         ", COUNT(*) AS n FROM old_rows WHERE " + tests_of(count, "old_rows") + " GROUP BY " +
         key_positions(count, 1) + ") AS d WHERE c.counter = " + counter +
         same_slots(slots_named(count, "c"), slots_named(count, "d")) + ";\n"
         "  END IF;\n"
         "  IF TG_OP <> 'DELETE' THEN\n"
         "    INSERT INTO " + store + " (" + slots_of(count) + ", n) SELECT " + counter +
         joined(keys_of(count, "new_rows")) + ", COUNT(*) FROM new_rows WHERE " + tests_of(count, "new_rows") +
         " GROUP BY " + key_positions(count, 2) + " ON CONFLICT (" + slots_of(count) + ") DO UPDATE SET n = " +
         store + ".n + EXCLUDED.n;\n"
         "  END IF;\n"
         "  RETURN NULL;\nEND\n$kept$;\n" +
         "CREATE TRIGGER " + name + "_insert AFTER INSERT ON " + table +
         " REFERENCING NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION " + name + "();\n" +
         "CREATE TRIGGER " + name + "_update AFTER UPDATE ON " + table +
         " REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION " + name +
         "();\n" +
         "CREATE TRIGGER " + name + "_delete AFTER DELETE ON " + table +
         " REFERENCING OLD TABLE AS old_rows FOR EACH STATEMENT EXECUTE FUNCTION " + name + "();\n" +
         // TRUNCATE passes no rows.
         "CREATE FUNCTION " + name + "_clear() RETURNS trigger LANGUAGE plpgsql AS $kept$\nBEGIN\n"
         "  DELETE FROM " + store + " WHERE counter = " + counter + ";\n"
         "  RETURN NULL;\nEND\n$kept$;\n" +
         "CREATE TRIGGER " + name + "_truncate AFTER TRUNCATE ON " + table +
         " FOR EACH STATEMENT EXECUTE FUNCTION " + name + "_clear();\n" + fill(count);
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

const std::string_view kept_counts_table_ddl =
    "CREATE TABLE IF NOT EXISTS kept_counts (counter TEXT NOT NULL, g1 TEXT NOT NULL, g2 TEXT NOT NULL, "
    "g3 TEXT NOT NULL, n BIGINT NOT NULL, PRIMARY KEY (counter, g1, g2, g3));\n"
    "CREATE TABLE IF NOT EXISTS kept_blocks (counter TEXT NOT NULL, g1 TEXT NOT NULL, g2 TEXT NOT NULL, "
    "g3 TEXT NOT NULL, block BIGINT NOT NULL, n BIGINT NOT NULL, PRIMARY KEY (counter, g1, g2, g3, block))";

std::string kept_count_ddl(const KeptCount& count, Engine engine) {
  return engine == Engine::sqlite ? sqlite_ddl(count) : postgres_ddl(count);
}

Statement kept_count_read(const KeptCount& count, const Params& group) {
  return {"SELECT n FROM kept_counts WHERE counter = ? AND g1 = ? AND g2 = ? AND g3 = ?", group_keys(count, group)};
}

// The groups' blocks in the list's order, each with the rows before it: the
// block where those reach past rows_before holds the row. The sum runs over
// the groups' block counts, a thousandth of their rows.
Statement kept_block_read(const KeptCount& count, const std::vector<Params>& groups, std::int64_t rows_before,
                          KeyOrder order) {
  if (!count.blocks_of) {
    throw DbError("the kept count " + std::string(count.name.text()) + " is not kept by blocks of keys");
  }
  if (groups.empty()) throw DbError("the kept count " + std::string(count.name.text()) + " is read with no group");
  const bool highest_first = order == KeyOrder::highest_first;
  Statement read;
  read.sql = std::string("SELECT ") + (highest_first ? "(block + 1) * ?" : "block * ?") +
             ", rows_over FROM (SELECT block, n, CAST(SUM(n) OVER (ORDER BY block " +
             (highest_first ? "DESC" : "ASC") +
             ") AS BIGINT) - n AS rows_over FROM (SELECT block, CAST(SUM(n) AS BIGINT) AS n FROM kept_blocks "
             "WHERE counter = ? AND (";
  read.params = {whole_number_value(keys_a_block), Variant(std::string(count.name.text()))};
  for (std::size_t i = 0; i < groups.size(); ++i) {
    read.sql += (i == 0 ? "" : " OR ") + std::string("(g1 = ? AND g2 = ? AND g3 = ?)");
    const Params keys = group_keys(count, groups[i]);
    read.params.insert(read.params.end(), keys.begin() + 1, keys.end());
  }
  read.sql += ") GROUP BY block) AS summed WHERE n > 0) AS blocks WHERE rows_over <= ? AND rows_over + n > ?";
  read.params.push_back(whole_number_value(rows_before));
  read.params.push_back(whole_number_value(rows_before));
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
