/*
 * Computes the result of one operator from its operands, which are only read. apply_binary settles
 * Null and the joining of texts first, then picks a helper by symbol: arithmetic in doubles, whole
 * division in integers, comparison, and the logical operators for whatever remains. The order of
 * those tests matters, because + joins two texts but adds anything else. The two unary functions
 * return Null unchanged.
 */
#include "platform/script/operators.h"

#include "platform/script/script_error.h"
#include "platform/script/tokenizer.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace lanteva::script {

namespace {

// Empty and Boolean count as whole, but text does not, even when it reads as a whole number: 2 * 3
// is the Int32 6, "2" * 3 the Double 6.
bool is_whole(const Variant& v) {
  using T = Variant::Type;
  return v.type() == T::Empty || v.type() == T::Boolean || v.type() == T::Int16 || v.type() == T::Int32;
}

// Whole operands keep a whole result while it fits 32 bits.
Variant number_result(double value, bool whole) {
  // The range is tested on the double before the cast, so 2147483647 + 1 becomes the Double
  // 2147483648 instead of overflowing.
  if (whole && value >= std::numeric_limits<std::int32_t>::min() &&
      value <= std::numeric_limits<std::int32_t>::max()) {
    return Variant(static_cast<std::int32_t>(value));
  }
  return Variant(value);
}

Variant arithmetic(char op, const Variant& left, const Variant& right) {
  const double a = CDbl(left);
  const double b = CDbl(right);
  const bool whole = is_whole(left) && is_whole(right);
  switch (op) {
    case '+': return number_result(a + b, whole);
    case '-': return number_result(a - b, whole);
    case '*': return number_result(a * b, whole);
    case '/':
      if (b == 0) throw VbError("Division by zero");
      // Division and powers give a Double even when the result is exact: 6 / 3 is the Double 2.
      return Variant(a / b);
    case '^': return Variant(std::pow(a, b));
  }
  throw ScriptError("Syntax error: unknown operator");
}

Variant whole_division(bool remainder, const Variant& left, const Variant& right) {
  const std::int32_t a = CLng(left);
  const std::int32_t b = CLng(right);
  if (b == 0) throw VbError("Division by zero");
  const std::int64_t result = remainder ? std::int64_t{a} % b : std::int64_t{a} / b;
  return number_result(static_cast<double>(result), true);
}

// Numbers, and texts that read as numbers, order numerically; other texts
// order by their characters, exactly.
Variant comparison(std::string_view symbol, const Variant& left, const Variant& right) {
  if (symbol == "=" || symbol == "<>") {
    const auto equal = vb_equals(left, right);
    if (!equal) return Variant::null();
    return Variant(symbol == "=" ? *equal : !*equal);
  }
  int order;
  // Two texts compare byte by byte even when both read as numbers, so "10" < "9" is True. A text
  // beside a number is converted, so "10" < 9 is False.
  if (left.is_string() && right.is_string()) {
    order = left.as_string().compare(right.as_string());
  } else {
    const double a = CDbl(left);
    const double b = CDbl(right);
    order = a < b ? -1 : (a > b ? 1 : 0);
  }
  if (symbol == "<") return Variant(order < 0);
  if (symbol == ">") return Variant(order > 0);
  if (symbol == "<=") return Variant(order <= 0);
  return Variant(order >= 0);
}

// On two Booleans the logic of truth values; on numbers the same bit by bit.
Variant logical(std::string_view symbol, const Variant& left, const Variant& right) {
  const auto combine = [&](auto a, auto b) {
    if (same_name(symbol, "And")) return a & b;
    if (same_name(symbol, "Or")) return a | b;
    if (same_name(symbol, "Xor")) return a ^ b;
    if (same_name(symbol, "Eqv")) return ~(a ^ b);
    return ~a | b;  // Imp
  };
  if (left.type() == Variant::Type::Boolean && right.type() == Variant::Type::Boolean) {
    // True is taken as -1, with all bits set, so the bitwise operators also serve as truth tables
    // and the lowest bit holds the answer. True Imp False is ~(-1) | 0 = 0, which is False.
    const std::int32_t bits = combine(left.as_bool() ? -1 : 0, right.as_bool() ? -1 : 0);
    return Variant((bits & 1) != 0);
  }
  return Variant(static_cast<std::int32_t>(combine(CLng(left), CLng(right))));
}

}  // namespace

Variant apply_binary(std::string_view symbol, const Variant& left, const Variant& right) {
  if (symbol == "&") {
    // Comes before the general Null test, because & gives Null only when both sides are Null.
    if (left.is_null() && right.is_null()) return Variant::null();
    return Variant(text_of(left) + text_of(right));
  }
  if (left.is_null() || right.is_null()) return Variant::null();
  // "2" + "3" is "23", while "2" + 3 goes on to arithmetic and gives 5.
  if (symbol == "+" && left.is_string() && right.is_string()) return Variant(left.as_string() + right.as_string());
  if (symbol.size() == 1 && std::string_view("+-*/^").find(symbol[0]) != std::string_view::npos) {
    return arithmetic(symbol[0], left, right);
  }
  if (symbol == "\\") return whole_division(false, left, right);
  if (same_name(symbol, "Mod")) return whole_division(true, left, right);
  if (symbol == "=" || symbol == "<>" || symbol == "<" || symbol == ">" || symbol == "<=" || symbol == ">=") {
    return comparison(symbol, left, right);
  }
  // Symbols are not checked again: one that logical does not know is computed as Imp, so callers
  // must pass only listed operators.
  return logical(symbol, left, right);
}

Variant negate(const Variant& value) {
  if (value.is_null()) return value;
  return number_result(-CDbl(value), is_whole(value));
}

Variant logical_not(const Variant& value) {
  if (value.is_null()) return value;
  if (value.type() == Variant::Type::Boolean) return Variant(!value.as_bool());
  // Flips every bit of the 32-bit value: Not 5 is -6.
  return Variant(static_cast<std::int32_t>(~CLng(value)));
}

}  // namespace lanteva::script
