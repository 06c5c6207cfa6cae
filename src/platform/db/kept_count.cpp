#include "platform/db/kept_count.h"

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
std::vector<std::string> keys_of(const KeptCount& count, std::string_view row) {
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

std::string add_one(const KeptCount& count, std::string_view row) {
  const std::vector<std::string> k = keys_of(count, row);
  return "INSERT INTO kept_counts (counter, g1, g2, g3, n) SELECT " + text_literal(count.name.text()) + ", " +
         k[0] + ", " + k[1] + ", " + k[2] + ", 1 WHERE " + tests_of(count, row) +
         " ON CONFLICT (counter, g1, g2, g3) DO UPDATE SET n = kept_counts.n + 1";
}

std::string take_one(const KeptCount& count, std::string_view row) {
  const std::vector<std::string> k = keys_of(count, row);
  return "UPDATE kept_counts SET n = n - 1 WHERE counter = " + text_literal(count.name.text()) +
         " AND g1 = " + k[0] + " AND g2 = " + k[1] + " AND g3 = " + k[2] + " AND " + tests_of(count, row);
}

std::string fill(const KeptCount& count) {
  const std::string table = count.table.quoted();
  const std::vector<std::string> k = keys_of(count, table);
  return "DELETE FROM kept_counts WHERE counter = " + text_literal(count.name.text()) +
         ";\nINSERT INTO kept_counts (counter, g1, g2, g3, n) SELECT " + text_literal(count.name.text()) + ", " +
         k[0] + ", " + k[1] + ", " + k[2] + ", COUNT(*) FROM " + table + " WHERE " + tests_of(count, table) +
         " GROUP BY 2, 3, 4;\n";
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

// Statement triggers over the transition tables: one change of the count's
// row per group and statement, so a statement writing many rows does not
// stack versions of the same count row.
std::string postgres_ddl(const KeptCount& count) {
  const std::string name = "kept_" + std::string(count.name.text());
  const std::string table = count.table.quoted();
  const std::string counter = text_literal(count.name.text());
  const std::vector<std::string> old_keys = keys_of(count, "old_rows");
  const std::vector<std::string> new_keys = keys_of(count, "new_rows");
  return "CREATE FUNCTION " + name + "() RETURNS trigger LANGUAGE plpgsql AS $kept$\nBEGIN\n"
         "  IF TG_OP <> 'INSERT' THEN\n"
         "    UPDATE kept_counts AS c SET n = c.n - d.n FROM (SELECT " + old_keys[0] + " AS g1, " + old_keys[1] +
         " AS g2, " + old_keys[2] + " AS g3, COUNT(*) AS n FROM old_rows WHERE " + tests_of(count, "old_rows") +
         " GROUP BY 1, 2, 3) AS d WHERE c.counter = " + counter +
         " AND c.g1 = d.g1 AND c.g2 = d.g2 AND c.g3 = d.g3;\n"
         "  END IF;\n"
         "  IF TG_OP <> 'DELETE' THEN\n"
         "    INSERT INTO kept_counts (counter, g1, g2, g3, n) SELECT " + counter + ", " + new_keys[0] + ", " +
         new_keys[1] + ", " + new_keys[2] + ", COUNT(*) FROM new_rows WHERE " + tests_of(count, "new_rows") +
         " GROUP BY 2, 3, 4 ON CONFLICT (counter, g1, g2, g3) DO UPDATE SET n = kept_counts.n + EXCLUDED.n;\n"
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
         "  DELETE FROM kept_counts WHERE counter = " + counter + ";\n"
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

}  // namespace

const std::string_view kept_counts_table_ddl =
    "CREATE TABLE IF NOT EXISTS kept_counts (counter TEXT NOT NULL, g1 TEXT NOT NULL, g2 TEXT NOT NULL, "
    "g3 TEXT NOT NULL, n BIGINT NOT NULL, PRIMARY KEY (counter, g1, g2, g3))";

std::string kept_count_ddl(const KeptCount& count, Engine engine) {
  return engine == Engine::sqlite ? sqlite_ddl(count) : postgres_ddl(count);
}

Condition kept_count_read(const KeptCount& count, const Params& group) {
  if (group.size() != count.group_by.size()) {
    throw DbError("the kept count " + std::string(count.name.text()) + " is read with " +
                  std::to_string(count.group_by.size()) + " group values, not " + std::to_string(group.size()));
  }
  Condition read{"SELECT n FROM kept_counts WHERE counter = ? AND g1 = ? AND g2 = ? AND g3 = ?",
                 {Variant(std::string(count.name.text()))}};
  for (const Variant& value : group) read.params.push_back(group_key(count, value));
  while (read.params.size() < 1 + group_slots) read.params.emplace_back(std::string());
  return read;
}

std::int64_t kept_count(Session& session, const KeptCount& count, const Params& group) {
  const Condition read = kept_count_read(count, group);
  return whole_count(session.scalar(read.sql, read.params));
}

std::int64_t kept_count(Database& database, const KeptCount& count, const Params& group) {
  const Condition read = kept_count_read(count, group);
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
