#include "platform/db/money.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace lanteva::db {
namespace {

constexpr double ten_thousandths = 10000.0;

// The amount in ten-thousandths, rounded half away from zero, from its
// shortest fixed text; |amount| is at most a little beyond Money::limit,
// so the count fits 64 bits and the text the buffer.
std::int64_t rounded_ten_thousandths(double amount) {
  char text[64];
  const char* const end = std::to_chars(text, text + sizeof text, std::fabs(amount), std::chars_format::fixed).ptr;
  const char* const point = std::find(static_cast<const char*>(text), end, '.');
  std::int64_t count = 0;
  for (const char* c = text; c != point; ++c) count = count * 10 + (*c - '0');
  for (int place = 1; place <= 4; ++place) count = count * 10 + (point + place < end ? point[place] - '0' : 0);
  if (point + 5 < end && point[5] >= '5') ++count;
  return amount < 0 ? -count : count;
}

}  // namespace

std::optional<Money> Money::of(double amount) {
  // Tiny amounts round to 0 here; their fixed text would be long.
  if (std::fabs(amount) < 0.00005) return Money(0);
  if (!(std::fabs(amount) <= limit + 1)) return std::nullopt;  // NaN too
  // A count below 2^53 divided by an exact 10^4: the double nearest the decimal.
  const double rounded = static_cast<double>(rounded_ten_thousandths(amount)) / ten_thousandths;
  if (std::fabs(rounded) > limit) return std::nullopt;
  return Money(rounded);
}

std::string add_money_sql(const MoneyColumn& money, const Condition& where, std::initializer_list<SqlName> returning) {
  const std::string column = money.column.quoted();
  // CAST: on PostgreSQL the sum is numeric even on an integer column, so it
  // cannot overflow before the range test.
  const std::string result = "round(COALESCE(" + column + ", 0) + CAST(? AS NUMERIC), 4)";
  std::string columns;
  for (const SqlName name : returning) columns += (columns.empty() ? "" : ", ") + name.quoted();
  return "UPDATE " + money.table.quoted() + " SET " + column + " = " + result + " WHERE (" + where.text() + ") AND " +
         result + " BETWEEN ? AND ? RETURNING " + columns;
}

Params add_money_params(const MoneyColumn& money, Money amount, const Condition& where) {
  Params params = {amount};
  params.insert(params.end(), where.params.begin(), where.params.end());
  params.insert(params.end(), {amount, Variant(-money.limit), Variant(money.limit)});
  return params;
}

}  // namespace lanteva::db
