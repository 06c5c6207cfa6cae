// Money as the money columns hold it: the amounts themselves, exact to four
// decimals. PostgreSQL keeps them as numeric(19,4); SQLite as doubles that
// every write rounds to four decimals, which stays exact while amounts and
// balances keep within ±Money::limit (doubles there are fine enough that
// a sum of two rounded amounts still rounds to the exact result).
//
// Every write of a money column goes through here: a Money value is always
// rounded and in range, and add_money changes a balance atomically,
// rounded in the statement, and only when the result stays in range.
//
//   const auto amount = db::Money::of(typed);          // nothing when out of range
//   if (db::add_money(session, member_balance, *amount, db::equal_to("j_id", id)) != db::MoneyChange::done) ...
#pragma once

#include "platform/db/sql_writer.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

namespace lanteva::db {

class Money {
 public:
  // The largest amount or balance: below it, every amount of four decimals
  // has a double of its own, and the pages' 15 significant digits show it whole.
  static constexpr double limit = 100'000'000'000.0;

  // Whole amounts of 32 bits are always in range.
  constexpr explicit Money(std::int32_t whole) : value_(whole) {}

  // Rounded half away from zero at the fourth decimal of the number as
  // written (its shortest text), as PostgreSQL rounds the text we send;
  // nothing when not finite or beyond ±limit.
  static std::optional<Money> of(double amount);

  double value() const { return value_; }
  operator Variant() const { return Variant(value_); }
  Money operator-() const { return Money(-value_); }

 private:
  constexpr explicit Money(double rounded) : value_(rounded) {}
  double value_;
};

// A column holding money, and the largest magnitude its values may reach
// (below Money::limit where the column's type holds less).
struct MoneyColumn {
  SqlName table;
  SqlName column;
  double limit = Money::limit;
};

enum class MoneyChange {
  done,
  no_row,        // no row matches the condition
  out_of_range,  // the result would lie beyond ±limit: nothing changed
};

// What add_money did, and when done, the changed row as the change left
// it: the columns asked for.
struct MoneyResult {
  MoneyChange change;
  RecordSet row;
};

// The UPDATE of add_money, returning the columns named, and its values, in order.
std::string add_money_sql(const MoneyColumn& money, const Condition& where, std::initializer_list<SqlName> returning);
Params add_money_params(const MoneyColumn& money, Money amount, const Condition& where);

// Adds amount (negative lowers it) to the column in the row the condition
// names, a value without value counting as 0, in one atomic statement that
// rounds the result to four decimals and changes nothing when the result
// would leave the column's range; so concurrent additions all count and
// no balance ever leaves it. The same statement reads back the columns
// named in `returning`, with the row still held by the change. Target is a
// Database or the Session of a transaction.
template <class Target>
[[nodiscard]] MoneyResult add_money(Target& target, const MoneyColumn& money, Money amount, const Condition& where,
                                    std::initializer_list<SqlName> returning) {
  RecordSet row = target.query(add_money_sql(money, where, returning), add_money_params(money, amount, where));
  if (!row.eof()) return {MoneyChange::done, std::move(row)};
  const Variant matching =
      target.scalar("SELECT COUNT(*) FROM " + money.table.quoted() + " WHERE " + where.text(), where.params);
  return {CDbl(matching) == 0 ? MoneyChange::no_row : MoneyChange::out_of_range, {}};
}

// The same, for a caller that wants nothing back.
template <class Target>
[[nodiscard]] MoneyChange add_money(Target& target, const MoneyColumn& money, Money amount, const Condition& where) {
  return add_money(target, money, amount, where, {money.column}).change;
}

}  // namespace lanteva::db
