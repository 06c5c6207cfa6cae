// Statements written from constant names and bound values: insert a row,
// update rows, and the conditions the lists need. Table and column names
// are SqlName, which only a literal of the code can make, so no request
// value can ever become part of a statement's text.
//
//   db::insert_row(session, "j_user", {{"j_name", name}, {"j_f_s", 1}}, "j_id");
//   db::insert_row(session, "j_xiaofei", {{"use", amount}, ...});  // no key wanted
//   db::update_rows(database, "j_user", {{"tj", 1}}, db::equal_to("j_id", id));
//   db::delete_rows(session, "j_mail", db::equal_to("mail_id", id));
//   auto where = db::equal_to("j_f_s", 1) && db::contains_text("j_name", typed);
#pragma once

#include "platform/db/database.h"
#include "platform/db/sql_name.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lanteva::db {

struct ColumnValue {
  SqlName column;
  Variant value;
};
using Row = std::vector<ColumnValue>;

// The text of a condition the code spells out, such as "j_f_s IN (1, 2)" or
// "adje >= ?". Only a literal can make one, so a value can reach a
// condition only bound.
class SqlLiteral {
 public:
  consteval SqlLiteral(const char* text) : text_(text) {}
  constexpr std::string_view text() const { return text_; }

 private:
  std::string_view text_;
};

// A WHERE clause's text with its values, in order. Made from a literal, or
// by the writers below from names and bound values; empty: no condition.
// The text cannot be set from outside, so no other text can become one.
class Condition {
 public:
  Condition() = default;
  Condition(SqlLiteral literal, Params values = {}) : params(std::move(values)), text_(literal.text()) {}

  const std::string& text() const { return text_; }

  Params params;

 private:
  friend struct ConditionWriter;
  struct Written {};
  Condition(Written, std::string text, Params values) : params(std::move(values)), text_(std::move(text)) {}

  std::string text_;
};

Condition equal_to(SqlName column, Variant value);
Condition less_than(SqlName column, Variant value);
Condition at_least(SqlName column, Variant value);
Condition at_most(SqlName column, Variant value);
Condition greater_than(SqlName column, Variant value);
Condition is_null(SqlName column);
Condition is_not_null(SqlName column);
// "(column IS NULL) = ?": the test an index over that expression serves.
Condition null_test_is(SqlName column, bool null);
// The column equals one of the values; no values: false.
Condition one_of(SqlName column, Params values);
// The same over at least `places` values, those past the given ones Null:
// a lookup of up to that many keys is one text whatever their number, so
// one plan serves it.
Condition one_of_places(SqlName column, Params values, std::size_t places);
// Every column equal to its value; no columns: true.
Condition all_equal(const Row& values);
// The column holds the text, ignoring the case of ASCII letters and of
// nothing else, on both engines alike ("%", "_" and "\\" in the text match
// only themselves). An empty text matches every row.
Condition contains_text(SqlName column, std::string_view text);
// As contains_text, but "%" and "_" in the text keep their LIKE meaning,
// for searches that offer them.
Condition contains_pattern(SqlName column, std::string_view pattern);
Condition operator&&(Condition left, const Condition& right);
Condition operator||(Condition left, const Condition& right);
// The key is among the first `count` rows of the table that meet `where`,
// by ascending `order`: a statement's reach bounded, as "the oldest N".
Condition among_first_rows(SqlName key, SqlName table, const Condition& where, SqlName order, std::int32_t count);

std::string insert_sql(SqlName table, const Row& row);
std::string update_sql(SqlName table, const Row& row, const Condition& where);
Params values_of(const Row& row);

// Target is a Database or the Session of a transaction.
template <class Target>
long long insert_row(Target& target, SqlName table, const Row& row, SqlName key) {
  return target.insert(insert_sql(table, row), values_of(row), key.text());
}

// A row whose key nobody reads: inside a transaction on PostgreSQL it goes
// with the next statement or the commit (Session::execute_later).
inline void insert_row(Session& session, SqlName table, const Row& row) {
  session.execute_later(insert_sql(table, row), values_of(row));
}

template <class Target>
long delete_rows(Target& target, SqlName table, const Condition& where) {
  return target.execute("DELETE FROM " + table.quoted() + " WHERE " + where.text(), where.params);
}

template <class Target>
long update_rows(Target& target, SqlName table, const Row& row, const Condition& where) {
  Params params = values_of(row);
  params.insert(params.end(), where.params.begin(), where.params.end());
  return target.execute(update_sql(table, row, where), params);
}

// The first row of an ordered query (none when it has no row); the query
// names its order and no limit.
template <class Target>
RecordSet first_row(Target& target, std::string_view select_sql_without_limit, Params params = {}) {
  return target.query(std::string(select_sql_without_limit) + " LIMIT 1", params);
}

}  // namespace lanteva::db
