#include "agents/ledger_days.h"

#include "platform/db/statement_text.h"
#include "platform/db/stored_values.h"

#include <algorithm>
#include <string>
#include <utility>

namespace lanteva::agents {
namespace {

// What the two engines say differently in the triggers: the smaller and
// larger of two values, a time's midnight and the midnight after a day.
struct Dialect {
  const char* least;
  const char* greatest;
  std::string (*midnight_of)(const std::string& time);
  std::string (*day_after)(const std::string& day);
};

const Dialect sqlite_dialect{
    "MIN", "MAX", [](const std::string& time) { return "datetime(" + time + ", 'start of day')"; },
    [](const std::string& day) { return "datetime(" + day + ", '+1 day')"; }};
const Dialect postgres_dialect{
    "LEAST", "GREATEST", [](const std::string& time) { return "date_trunc('day', " + time + ")"; },
    [](const std::string& day) { return day + " + interval '1 day'"; }};

// Every entry counts once in each selection: all agents, its agent, its
// province, its province and city, its province, city and district. The
// group keys are "=" and the value, "" for Null (which no selection asks for).
constexpr const char* selections = "(VALUES ('all'), ('agent'), ('province'), ('city'), ('district')) AS g";

std::string key_of(const std::string& column) { return "COALESCE('=' || " + column + ", '')"; }

// Where a row of j_pmoney comes from: a table read as r, or a trigger's
// row (NEW or OLD) with no table.
struct Rows {
  std::string table;   // empty for a trigger's row
  std::string prefix;  // "r.", "NEW." or "OLD."
};

// The entries of `rows` as one row per selection, with what each adds to
// its day. An amount counts in the sums when the page's double sums add it
// exactly: whole and within the range of money; any other "jz" or "cz"
// amount marks its day inexact.
std::string spread(const Dialect& sql, const Rows& rows) {
  const auto of = [&](const char* column) { return rows.prefix + column; };
  const std::string plain = "(ABS(" + of("money") + ") <= 100000000000 AND " + of("money") + " = CAST(" +
                            of("money") + " AS BIGINT))";
  const auto sum_of = [&](const std::string& kinds, const std::string& amount) {
    return "CASE WHEN " + of("jc") + kinds + " AND " + plain + " THEN CAST(" + amount + " AS BIGINT) ELSE 0 END";
  };
  return "SELECT g.column1 AS filter_by, CASE g.column1 WHEN 'all' THEN '' WHEN 'agent' THEN " + key_of(of("dlid")) +
         " ELSE " + key_of(of("sheng")) + " END AS g1, CASE WHEN g.column1 IN ('city', 'district') THEN " +
         key_of(of("ctiy")) + " ELSE '' END AS g2, CASE WHEN g.column1 = 'district' THEN " + key_of(of("addr")) +
         " ELSE '' END AS g3, " + sql.midnight_of(of("rq")) + " AS day, " + of("id") + " AS id, " + of("rq") +
         " AS rq, " + sum_of(" = 'jz'", of("money")) + " AS income, " + sum_of(" = 'cz'", of("money")) +
         " AS expense, " + sum_of(" IN ('jz', 'cz')", "ABS(" + of("money") + ")") + " AS magnitude, CASE WHEN " +
         of("jc") + " IN ('jz', 'cz') AND NOT " + plain + " THEN 1 ELSE 0 END AS inexact FROM " +
         (rows.table.empty() ? "" : rows.table + " AS r CROSS JOIN ") + selections + " WHERE " + of("rq") +
         " IS NOT NULL";
}

constexpr const char* day_key = "filter_by, g1, g2, g3, day";
// The block of an entry's id, as the kept counts' blocks.
const std::string block_of_id = "id / " + std::to_string(db::keys_a_block);
constexpr const char* block_key = "filter_by, g1, g2, g3, day, block";

std::string same_key(const char* table, const char* key_columns) {
  std::string out;
  std::string columns = key_columns;
  for (std::size_t start = 0; start < columns.size();) {
    const std::size_t end = std::min(columns.find(", ", start), columns.size());
    const std::string column = columns.substr(start, end - start);
    out += (out.empty() ? "" : " AND ") + std::string(table) + "." + column + " = d." + column;
    start = end + 2;
  }
  return out;
}

// Adds the rows' entries to their days and blocks.
std::string add(const Dialect& sql, const Rows& rows) {
  const std::string spread_rows = spread(sql, rows);
  return std::string("INSERT INTO kept_ledger_days (") + day_key +
         ", entries, income, expense, magnitude, inexact, first_id, last_id, last_rq) SELECT " + day_key +
         ", entries, income, expense, magnitude, inexact, first_id, last_id, (SELECT p.rq FROM j_pmoney AS p "
         "WHERE p.id = summed.last_id) FROM (SELECT " + day_key + ", COUNT(*) AS entries, SUM(income) AS income, "
         "SUM(expense) AS expense, SUM(magnitude) AS magnitude, SUM(inexact) AS inexact, MIN(id) AS first_id, "
         "MAX(id) AS last_id FROM (" + spread_rows + ") AS e GROUP BY " + day_key + ") AS summed WHERE true "
         "ON CONFLICT (" + day_key +
         ") DO UPDATE SET entries = kept_ledger_days.entries + excluded.entries, "
         "income = kept_ledger_days.income + excluded.income, expense = kept_ledger_days.expense + excluded.expense, "
         "magnitude = kept_ledger_days.magnitude + excluded.magnitude, "
         "inexact = kept_ledger_days.inexact + excluded.inexact, first_id = " + sql.least +
         "(kept_ledger_days.first_id, excluded.first_id), last_rq = CASE WHEN excluded.last_id >= "
         "kept_ledger_days.last_id THEN excluded.last_rq ELSE kept_ledger_days.last_rq END, last_id = " +
         sql.greatest + "(kept_ledger_days.last_id, excluded.last_id);\n" +
         "INSERT INTO kept_ledger_blocks (" + block_key + ", entries) SELECT " + day_key +
         ", " + block_of_id + " AS block, COUNT(*) FROM (" + spread_rows + ") AS e WHERE true GROUP BY " +
         day_key + ", " + block_of_id + " ON CONFLICT (" + block_key +
         ") DO UPDATE SET entries = kept_ledger_blocks.entries + excluded.entries;\n";
}

// Takes the rows' entries from their days and blocks; a day or block left
// with none goes, and a day whose first or last entry went finds it again
// among the entries still there (the table already holds what the
// statement left).
std::string take(const Dialect& sql, const Rows& rows) {
  const std::string spread_rows = spread(sql, rows);
  const std::string in_day = "p.rq >= kept_ledger_days.day AND p.rq < " + sql.day_after("kept_ledger_days.day") +
                             " AND (kept_ledger_days.filter_by = 'all' OR (kept_ledger_days.filter_by = 'agent' AND "
                             "kept_ledger_days.g1 = " + key_of("p.dlid") +
                             ") OR (kept_ledger_days.filter_by IN ('province', 'city', 'district') AND "
                             "kept_ledger_days.g1 = " + key_of("p.sheng") +
                             " AND (kept_ledger_days.filter_by = 'province' OR (kept_ledger_days.g2 = " +
                             key_of("p.ctiy") + " AND (kept_ledger_days.filter_by = 'city' OR kept_ledger_days.g3 = " +
                             key_of("p.addr") + ")))))";
  return std::string("UPDATE kept_ledger_days SET entries = kept_ledger_days.entries - d.entries, "
                     "income = kept_ledger_days.income - d.income, expense = kept_ledger_days.expense - d.expense, "
                     "magnitude = kept_ledger_days.magnitude - d.magnitude, "
                     "inexact = kept_ledger_days.inexact - d.inexact FROM (SELECT ") +
         day_key + ", COUNT(*) AS entries, SUM(income) AS income, SUM(expense) AS expense, "
         "SUM(magnitude) AS magnitude, SUM(inexact) AS inexact FROM (" + spread_rows + ") AS e GROUP BY " + day_key +
         ") AS d WHERE " + same_key("kept_ledger_days", day_key) + ";\n" +
         "DELETE FROM kept_ledger_days WHERE entries = 0 AND (" + day_key + ") IN (SELECT " + day_key + " FROM (" +
         spread_rows + ") AS e);\n" +
         "UPDATE kept_ledger_days SET first_id = (SELECT MIN(p.id) FROM j_pmoney AS p WHERE " + in_day +
         "), last_id = (SELECT MAX(p.id) FROM j_pmoney AS p WHERE " + in_day +
         "), last_rq = (SELECT p.rq FROM j_pmoney AS p WHERE " + in_day + " ORDER BY p.id DESC LIMIT 1) WHERE (" +
         day_key + ", first_id) IN (SELECT " + day_key + ", id FROM (" + spread_rows + ") AS e) OR (" + day_key +
         ", last_id) IN (SELECT " + day_key + ", id FROM (" + spread_rows + ") AS e);\n" +
         "UPDATE kept_ledger_blocks SET entries = kept_ledger_blocks.entries - d.entries FROM (SELECT " + day_key +
         ", " + block_of_id + " AS block, COUNT(*) AS entries FROM (" + spread_rows + ") AS e GROUP BY " +
         day_key + ", " + block_of_id + ") AS d WHERE " + same_key("kept_ledger_blocks", block_key) + ";\n" +
         "DELETE FROM kept_ledger_blocks WHERE entries = 0 AND (" + day_key + ") IN (SELECT " + day_key + " FROM (" +
         spread_rows + ") AS e);\n";
}

constexpr const char* tables = R"sql(
CREATE TABLE kept_ledger_days (
  filter_by TEXT NOT NULL, g1 TEXT NOT NULL, g2 TEXT NOT NULL, g3 TEXT NOT NULL, day {datetime} NOT NULL,
  entries BIGINT NOT NULL, income BIGINT NOT NULL, expense BIGINT NOT NULL,
  magnitude BIGINT NOT NULL, inexact BIGINT NOT NULL,
  first_id BIGINT NOT NULL, last_id BIGINT NOT NULL, last_rq {datetime},
  PRIMARY KEY (filter_by, g1, g2, g3, day)
);
CREATE TABLE kept_ledger_blocks (
  filter_by TEXT NOT NULL, g1 TEXT NOT NULL, g2 TEXT NOT NULL, g3 TEXT NOT NULL, day {datetime} NOT NULL,
  block BIGINT NOT NULL, entries BIGINT NOT NULL,
  PRIMARY KEY (filter_by, g1, g2, g3, day, block)
);
-- Nothing writes the chart's work table any more; rows failed requests left go.
DELETE FROM j_pmonjc;
)sql";

std::string sqlite_ddl() {
  const Dialect& sql = sqlite_dialect;
  return std::string(tables) +
         "CREATE TRIGGER kept_ledger_days_insert AFTER INSERT ON j_pmoney BEGIN\n" + add(sql, {"", "NEW."}) + "END;\n" +
         "CREATE TRIGGER kept_ledger_days_delete AFTER DELETE ON j_pmoney BEGIN\n" + take(sql, {"", "OLD."}) +
         "END;\n" + "CREATE TRIGGER kept_ledger_days_update AFTER UPDATE ON j_pmoney BEGIN\n" +
         take(sql, {"", "OLD."}) + add(sql, {"", "NEW."}) + "END;\n" + add(sql, {"j_pmoney", "r."});
}

// Statement triggers over the transition tables, as the kept counts: one
// change of a day's row per statement, however many entries it writes.
std::string postgres_ddl() {
  const Dialect& sql = postgres_dialect;
  return std::string(tables) +
         "CREATE FUNCTION kept_ledger_days() RETURNS trigger LANGUAGE plpgsql AS $kept$\nBEGIN\n"
         "  IF TG_OP <> 'INSERT' THEN\n" + take(sql, {"old_rows", "r."}) + "  END IF;\n"
         "  IF TG_OP <> 'DELETE' THEN\n" + add(sql, {"new_rows", "r."}) + "  END IF;\n"
         "  RETURN NULL;\nEND\n$kept$;\n"
         "CREATE TRIGGER kept_ledger_days_insert AFTER INSERT ON j_pmoney REFERENCING NEW TABLE AS new_rows "
         "FOR EACH STATEMENT EXECUTE FUNCTION kept_ledger_days();\n"
         "CREATE TRIGGER kept_ledger_days_update AFTER UPDATE ON j_pmoney REFERENCING OLD TABLE AS old_rows "
         "NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION kept_ledger_days();\n"
         "CREATE TRIGGER kept_ledger_days_delete AFTER DELETE ON j_pmoney REFERENCING OLD TABLE AS old_rows "
         "FOR EACH STATEMENT EXECUTE FUNCTION kept_ledger_days();\n"
         // TRUNCATE passes no rows.
         "CREATE FUNCTION kept_ledger_days_clear() RETURNS trigger LANGUAGE plpgsql AS $kept$\nBEGIN\n"
         "  DELETE FROM kept_ledger_days;\n  DELETE FROM kept_ledger_blocks;\n  RETURN NULL;\nEND\n$kept$;\n"
         "CREATE TRIGGER kept_ledger_days_truncate AFTER TRUNCATE ON j_pmoney FOR EACH STATEMENT "
         "EXECUTE FUNCTION kept_ledger_days_clear();\n" +
         add(sql, {"j_pmoney", "r."});
}

// The kept rows of the filter's selection, as the filter's condition picks entries.
struct Selection {
  const char* filter_by;
  db::Params keys;  // g1, g2, g3
};

Selection selection_of(const LedgerFilter& filter) {
  const auto key = [](const std::string& value) { return Variant("=" + value); };
  const Variant none{std::string()};
  if (!filter.agent.empty()) return {"agent", {key(filter.agent), none, none}};
  if (filter.province.empty()) return {"all", {none, none, none}};
  if (filter.city.empty()) return {"province", {key(filter.province), none, none}};
  if (filter.district.empty()) return {"city", {key(filter.province), key(filter.city), none}};
  return {"district", {key(filter.province), key(filter.city), key(filter.district)}};
}

// The filter's selection among the kept rows, of any day.
db::Condition selected(const LedgerFilter& filter) {
  const Selection selection = selection_of(filter);
  db::Params params{Variant(selection.filter_by)};
  params.insert(params.end(), selection.keys.begin(), selection.keys.end());
  return {"filter_by = ? AND g1 = ? AND g2 = ? AND g3 = ?", std::move(params)};
}

// The selection's kept rows of the filter's days.
db::Condition selected_days(const LedgerFilter& filter, DateTime now) {
  const DayRange days = day_range(filter, now);
  db::Params params = selected(filter).params;
  params.insert(params.end(), {Variant(days.from), Variant(days.before)});
  return {"filter_by = ? AND g1 = ? AND g2 = ? AND g3 = ? AND day >= ? AND day < ?", std::move(params)};
}

std::int64_t whole(const Variant& value) { return db::whole_count(value); }

// Where the row rows_before entries into the ledger lies: the bound of
// its block and the entries before that bound. Where the days' entries
// lie apart by id (a day's first entry above every earlier day's last, as
// entries written day after day do), the days' entries before it give
// its day, and that day's blocks from its nearer end give the block: a
// few kept rows, where summing every block of the range sorts them all.
// Days that interleave are summed block by block over the range.
db::Statement place_in_days(const db::Condition& days_of_range, const db::Condition& of_any_day,
                            std::int64_t rows_before) {
  const std::string block_size = std::to_string(db::keys_a_block);
  db::StatementText out;
  out << "WITH days AS (SELECT day, entries, first_id, CAST(SUM(entries) OVER (ORDER BY first_id ROWS UNBOUNDED "
         "PRECEDING) AS BIGINT) - entries AS rows_over, MAX(last_id) OVER (ORDER BY first_id ROWS BETWEEN UNBOUNDED "
         "PRECEDING AND 1 PRECEDING) AS last_before FROM kept_ledger_days WHERE "
      << days_of_range
      << "), apart(yes) AS (SELECT NOT EXISTS (SELECT 1 FROM days WHERE last_before >= first_id)), "
         "day_at(day, first_id, rows_over, r, c) AS (SELECT day, first_id, rows_over, ";
  out.value(rows_before) << " - rows_over, entries FROM days WHERE rows_over <= ";
  out.value(rows_before) << " AND rows_over + entries > ";
  out.value(rows_before) << " LIMIT 1) SELECT bound, rows_over FROM (";
  // The day's blocks from one end, each with the day's entries before it
  // from that end; every block read holds an entry, so the one that holds
  // the row is among the first place + 1.
  const std::string bound = "CASE WHEN block * " + block_size + " < (SELECT first_id FROM day_at) THEN (SELECT "
                            "first_id FROM day_at) ELSE block * " + block_size + " END";
  const auto blocks_from = [&](const std::string& way, const std::string& gate, const std::string& at_most) {
    out << "(SELECT block, entries AS n, CAST(SUM(entries) OVER (ORDER BY block" + way +
               " ROWS UNBOUNDED PRECEDING) AS BIGINT) - entries AS rows_past FROM kept_ledger_blocks WHERE "
        << of_any_day
        << " AND day = (SELECT day FROM day_at) AND (SELECT yes FROM apart) AND 2 * (SELECT r FROM day_at) " + gate +
               " (SELECT c FROM day_at) ORDER BY block" + way + " LIMIT COALESCE((SELECT " + at_most +
               " FROM day_at), 0))";
  };
  out << "SELECT " + bound + " AS bound, (SELECT rows_over FROM day_at) + rows_past AS rows_over FROM ";
  blocks_from("", "<", "r + 1");
  out << " AS from_top WHERE rows_past <= (SELECT r FROM day_at) AND rows_past + n > (SELECT r FROM day_at) "
         "UNION ALL SELECT " + bound + ", (SELECT rows_over + c FROM day_at) - rows_past - n FROM ";
  blocks_from(" DESC", ">=", "c - r");
  out << " AS from_bottom WHERE rows_past <= (SELECT c - 1 - r FROM day_at) AND rows_past + n > (SELECT c - 1 - r "
         "FROM day_at) UNION ALL SELECT block * " + block_size + ", rows_over FROM (SELECT block, n, CAST(SUM(n) OVER "
         "(ORDER BY block) AS BIGINT) - n AS rows_over FROM (SELECT block, CAST(SUM(entries) AS BIGINT) AS n FROM "
         "kept_ledger_blocks WHERE NOT (SELECT yes FROM apart) AND "
      << days_of_range << " GROUP BY block) AS summed WHERE n > 0) AS blocks WHERE rows_over <= ";
  out.value(rows_before) << " AND rows_over + n > ";
  out.value(rows_before) << ") AS found LIMIT 1";
  // Its plan reads the same indexes for any range and place.
  out.read.planned_once = true;
  return out.read;
}

}  // namespace

db::SchemaStep ledger_days_step(std::string id) {
  return {.id = std::move(id), .ddl = sqlite_ddl(), .postgres_ddl = postgres_ddl()};
}

bool sums_exact(const KeptDay& day) {
  constexpr std::int64_t exact_doubles = std::int64_t{1} << 53;
  return day.inexact == 0 && day.magnitude < exact_doubles;
}

// In the key's order: kept_days puts them in their first entries' order,
// since a sort in PostgreSQL costs the page more than the read (the sort's
// memory is taken from and given back to the system every request).
db::Statement kept_days_read(const LedgerFilter& filter, DateTime now) {
  db::Condition where = selected_days(filter, now);
  return {"SELECT day, entries, income, expense, magnitude, inexact, last_rq, first_id FROM kept_ledger_days WHERE " +
              where.text(),
          std::move(where.params)};
}

std::vector<KeptDay> kept_days(db::Database& database, const LedgerFilter& filter, DateTime now) {
  return kept_days(database.query(kept_days_read(filter, now)));
}

std::vector<KeptDay> kept_days(db::RecordSet row) {
  std::vector<std::pair<std::int64_t, KeptDay>> by_first_entry;
  for (; !row.eof(); row.move_next()) {
    by_first_entry.push_back({whole(row["first_id"]),
                              {row["day"].as_date(), whole(row["entries"]), whole(row["income"]),
                               whole(row["expense"]), whole(row["magnitude"]), whole(row["inexact"]), row["last_rq"]}});
  }
  // Each entry is in one day of a selection, so no two days share a first entry.
  std::ranges::sort(by_first_entry, {}, &std::pair<std::int64_t, KeptDay>::first);
  std::vector<KeptDay> days;
  days.reserve(by_first_entry.size());
  for (auto& [first_entry, day] : by_first_entry) days.push_back(std::move(day));
  return days;
}

db::Condition ledger_list_condition(const LedgerFilter& filter, DateTime now) {
  const DayRange days = day_range(filter, now);
  return with_selection({"COALESCE(rq, rq) >= ? AND COALESCE(rq, rq) < ?", {Variant(days.from), Variant(days.before)}},
                        filter);
}

db::ListTotal ledger_total(const LedgerFilter& filter, DateTime now) {
  db::Condition where = selected_days(filter, now);
  db::ListTotal total;
  total.counted_by = db::Statement{"SELECT SUM(entries) FROM kept_ledger_days WHERE " + where.text(), where.params};
  // As the kept counts' blocks, lowest first: the bound of the block that
  // holds the row and the rows before it.
  total.blocks_by = [where = std::move(where), of_any_day = selected(filter)](std::int64_t rows_before) {
    // The first page starts at the first entry of the days, with none
    // before it: a row of each day, where summing the blocks reads and
    // sorts every block of the range.
    if (rows_before == 0) {
      return db::Statement{"SELECT first_id, 0 FROM kept_ledger_days WHERE " + where.text() +
                               " ORDER BY first_id LIMIT 1",
                           where.params};
    }
    return place_in_days(where, of_any_day, rows_before);
  };
  return total;
}

}  // namespace lanteva::agents
