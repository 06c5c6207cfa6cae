#include "platform/db/sql_writer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <stdexcept>

namespace lanteva::db {

// The one maker of conditions whose text is built: from SqlNames and
// placeholders only.
struct ConditionWriter {
  static Condition written(std::string sql, Params params) {
    return {Condition::Written{}, std::move(sql), std::move(params)};
  }
};

namespace {

// Column names of the site's tables that are words of SQL on either engine.
constexpr std::array<std::string_view, 12> sql_words = {"use",   "day",  "sort", "order", "user",  "group",
                                                        "from",  "to",   "desc", "level", "value", "time"};

bool is_sql_word(std::string_view name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return std::find(sql_words.begin(), sql_words.end(), lower) != sql_words.end();
}

// The column's text with its ASCII letters in lower case, LIKE with "\" as
// the escape on both engines. Under the "C" collation PostgreSQL's lower()
// folds ASCII letters only, as SQLite's does; ILIKE and lower() under the
// database's own locale would fold full-width and accented letters too.
// The pattern is folded the same way here.
Condition lower_case_like(SqlName column, std::string pattern) {
  std::transform(pattern.begin(), pattern.end(), pattern.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return ConditionWriter::written("lower(" + column.quoted() + " COLLATE \"C\") LIKE ? ESCAPE '\\'",
                                  {Variant(std::move(pattern))});
}

// The text somewhere in the value: "\" always matched as itself, and
// "%" and "_" too unless they stay wildcards.
std::string contained(std::string_view text, bool keep_wildcards) {
  std::string pattern = "%";
  for (char c : text) {
    if (c == '\\' || (!keep_wildcards && (c == '%' || c == '_'))) pattern += '\\';
    pattern += c;
  }
  return pattern + "%";
}

}  // namespace

std::string SqlName::quoted() const {
  if (!is_sql_word(name_)) return std::string(name_);
  // Quoted names keep their case on PostgreSQL; the words above are
  // lower-case columns on both engines.
  return "\"" + std::string(name_) + "\"";
}

Condition equal_to(SqlName column, Variant value) {
  return ConditionWriter::written(column.quoted() + " = ?", {std::move(value)});
}

Condition less_than(SqlName column, Variant value) {
  return ConditionWriter::written(column.quoted() + " < ?", {std::move(value)});
}

Condition at_least(SqlName column, Variant value) {
  return ConditionWriter::written(column.quoted() + " >= ?", {std::move(value)});
}

Condition at_most(SqlName column, Variant value) {
  return ConditionWriter::written(column.quoted() + " <= ?", {std::move(value)});
}

Condition greater_than(SqlName column, Variant value) {
  return ConditionWriter::written(column.quoted() + " > ?", {std::move(value)});
}

Condition is_null(SqlName column) { return ConditionWriter::written(column.quoted() + " IS NULL", {}); }

Condition is_not_null(SqlName column) { return ConditionWriter::written(column.quoted() + " IS NOT NULL", {}); }

Condition null_test_is(SqlName column, bool null) {
  return ConditionWriter::written("(" + column.quoted() + " IS NULL) = ?", {Variant(null)});
}

Condition one_of(SqlName column, Params values) {
  if (values.empty()) return Condition("1 = 0");
  std::string listed;
  for (std::size_t i = 0; i < values.size(); ++i) listed += i == 0 ? "?" : ", ?";
  return ConditionWriter::written(column.quoted() + " IN (" + listed + ")", std::move(values));
}

Condition one_of_places(SqlName column, Params values, std::size_t places) {
  if (values.size() < places) values.resize(places, Variant::null());
  return one_of(column, std::move(values));
}

Condition all_equal(const Row& values) {
  if (values.empty()) return Condition("1 = 1");
  Condition all = equal_to(values.front().column, values.front().value);
  for (std::size_t i = 1; i < values.size(); ++i) all = std::move(all) && equal_to(values[i].column, values[i].value);
  return all;
}

Condition contains_text(SqlName column, std::string_view text) {
  return lower_case_like(column, contained(text, false));
}

Condition contains_pattern(SqlName column, std::string_view pattern) {
  return lower_case_like(column, contained(pattern, true));
}

namespace {

Condition joined(Condition left, std::string_view op, const Condition& right) {
  left.params.insert(left.params.end(), right.params.begin(), right.params.end());
  return ConditionWriter::written("(" + left.text() + ") " + std::string(op) + " (" + right.text() + ")",
                                  std::move(left.params));
}

}  // namespace

Condition operator&&(Condition left, const Condition& right) { return joined(std::move(left), "AND", right); }

Condition operator||(Condition left, const Condition& right) { return joined(std::move(left), "OR", right); }

Condition among_first_rows(SqlName key, SqlName table, const Condition& where, SqlName order, std::int32_t count) {
  Params params = where.params;
  params.push_back(count);
  const std::string chosen = where.text().empty() ? "" : " WHERE " + where.text();
  return ConditionWriter::written(key.quoted() + " IN (SELECT " + key.quoted() + " FROM " + table.quoted() + chosen +
                                      " ORDER BY " + order.quoted() + " LIMIT ?)",
                                  std::move(params));
}

std::string insert_sql(SqlName table, const Row& row) {
  if (row.empty()) throw std::logic_error("an insert into " + std::string(table.text()) + " needs a column");
  std::string columns, marks;
  for (const ColumnValue& cell : row) {
    if (!columns.empty()) {
      columns += ", ";
      marks += ", ";
    }
    columns += cell.column.quoted();
    marks += "?";
  }
  return "INSERT INTO " + table.quoted() + " (" + columns + ") VALUES (" + marks + ")";
}

std::string update_sql(SqlName table, const Row& row, const Condition& where) {
  if (row.empty()) throw std::logic_error("an update of " + std::string(table.text()) + " needs a column");
  std::string sets;
  for (const ColumnValue& cell : row) {
    if (!sets.empty()) sets += ", ";
    sets += cell.column.quoted() + " = ?";
  }
  return "UPDATE " + table.quoted() + " SET " + sets + " WHERE " + where.text();
}

Params values_of(const Row& row) {
  Params values;
  values.reserve(row.size());
  for (const ColumnValue& cell : row) values.push_back(cell.value);
  return values;
}

}  // namespace lanteva::db
