#include "platform/db/sql_writer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <stdexcept>

namespace lanteva::db {
namespace {

// Column names of the site's tables that are words of SQL on either engine.
constexpr std::array<std::string_view, 12> sql_words = {"use",   "day",  "sort", "order", "user",  "group",
                                                        "from",  "to",   "desc", "level", "value", "time"};

bool is_sql_word(std::string_view name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return std::find(sql_words.begin(), sql_words.end(), lower) != sql_words.end();
}

// LIKE's own characters, matched as themselves behind the escape "\".
std::string like_pattern(std::string_view text) {
  std::string pattern = "%";
  for (char c : text) {
    if (c == '%' || c == '_' || c == '\\') pattern += '\\';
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

Condition equal_to(SqlName column, Variant value) { return {column.quoted() + " = ?", {std::move(value)}}; }

Condition all_equal(const Row& values) {
  if (values.empty()) return {"1 = 1", {}};
  Condition all = equal_to(values.front().column, values.front().value);
  for (std::size_t i = 1; i < values.size(); ++i) all = std::move(all) && equal_to(values[i].column, values[i].value);
  return all;
}

Condition contains_text(Engine engine, SqlName column, std::string_view text) {
  const char* like = engine == Engine::postgresql ? " ILIKE ? ESCAPE '\\'" : " LIKE ? ESCAPE '\\'";
  return {column.quoted() + like, {Variant(like_pattern(text))}};
}

Condition contains_pattern(Engine engine, SqlName column, std::string_view pattern) {
  std::string like = "%";
  for (char c : pattern) {
    if (c == '\\') like += '\\';
    like += c;
  }
  const char* op = engine == Engine::postgresql ? " ILIKE ? ESCAPE '\\'" : " LIKE ? ESCAPE '\\'";
  return {column.quoted() + op, {Variant(like + "%")}};
}

Condition operator&&(Condition left, const Condition& right) {
  left.sql = "(" + left.sql + ") AND (" + right.sql + ")";
  left.params.insert(left.params.end(), right.params.begin(), right.params.end());
  return left;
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
  return "UPDATE " + table.quoted() + " SET " + sets + " WHERE " + where.sql;
}

Params values_of(const Row& row) {
  Params values;
  values.reserve(row.size());
  for (const ColumnValue& cell : row) values.push_back(cell.value);
  return values;
}

}  // namespace lanteva::db
