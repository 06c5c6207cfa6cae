/*
 * Converts and compares tagged values by the script language's rules. Number conversions run
 * through number_of, which hands text to number_of_text and reports trouble as a Failure beside
 * the value instead of throwing; whole_in_range adds rounding and bounds for the integer types.
 * The Try forms turn a failure into nullopt and the plain forms pass it to raise, so both forms of
 * a conversion accept the same input. text_of is the path to text, and vb_equals picks a
 * comparison from the two types, using the same number rules.
 */
#include "platform/variant.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace lanteva {

namespace {

// Day zero of the language's date numbers, in DateTime seconds.
constexpr double kDayZeroSeconds = -2209161600.0;

enum class Failure { None, TypeMismatch, Overflow, InvalidNull };

struct Number {
  // Meaningful only when failure is None; fail leaves 0 here.
  double value = 0;
  Failure failure = Failure::None;
};

Number fail(Failure f) { return {0, f}; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string_view trim_blanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Text in the numeric grammar: blanks, sign, digits, optional fraction,
// optional exponent, blanks.
Number number_of_text(std::string_view text) {
  std::string_view s = trim_blanks(text);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    // from_chars accepts no leading plus, so the sign is taken off here and applied again at the
    // end. A second sign then fails the digit check.
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  std::size_t pos = 0;
  while (pos < s.size() && is_digit(s[pos])) ++pos;
  const std::size_t int_digits = pos;
  std::size_t frac_begin = pos;
  std::size_t frac_digits = 0;
  if (pos < s.size() && s[pos] == '.') {
    frac_begin = ++pos;
    while (pos < s.size() && is_digit(s[pos])) ++pos;
    frac_digits = pos - frac_begin;
  }
  // One digit on either side of the point is enough: "5." and ".5" are numbers, "." and "" are
  // not.
  if (int_digits + frac_digits == 0) return fail(Failure::TypeMismatch);
  const std::size_t mantissa_end = pos;
  long exponent = 0;
  if (pos < s.size() && (s[pos] == 'e' || s[pos] == 'E')) {
    ++pos;
    const bool negative_exponent = pos < s.size() && s[pos] == '-';
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) ++pos;
    const std::size_t exp_begin = pos;
    for (; pos < s.size() && is_digit(s[pos]); ++pos) {
      // Capped so that a long run of digits cannot overflow the long; the cap itself is far
      // outside the exponents a double can hold.
      exponent = std::min(exponent * 10 + (s[pos] - '0'), 100000L);
    }
    if (pos == exp_begin) return fail(Failure::TypeMismatch);
    if (negative_exponent) exponent = -exponent;
  }
  if (pos != s.size()) return fail(Failure::TypeMismatch);

  double value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec == std::errc::result_out_of_range) {
    // Too small to hold reads as 0, too large is an overflow: the decimal
    // place of the first significant digit tells which.
    const std::size_t first = s.substr(0, mantissa_end).find_first_of("123456789");
    if (first != std::string_view::npos) {
      // place is the power of ten of that digit. For 1e400 it is 0, and 0 + 400 is an overflow;
      // for 0.001e-400 it is -3, and -403 reads as 0.
      const long place = first < int_digits ? static_cast<long>(int_digits - first) - 1
                                            : -static_cast<long>(first - frac_begin) - 1;
      if (place + exponent > 0) return fail(Failure::Overflow);
    }
    value = 0;
  } else if (ec != std::errc() || end != s.data() + s.size()) {
    return fail(Failure::TypeMismatch);
  }
  return {negative ? -value : value, Failure::None};
}

Number number_of(const Variant& v) {
  switch (v.type()) {
    case Variant::Type::Empty:
      return {0, Failure::None};
    case Variant::Type::Null:
      return fail(Failure::InvalidNull);
    case Variant::Type::Boolean:
      // True counts as -1, not 1, and that also holds when vb_equals compares it with a number.
      return {v.as_bool() ? -1.0 : 0.0, Failure::None};
    case Variant::Type::Int16:
      return {static_cast<double>(v.as_int16()), Failure::None};
    case Variant::Type::Int32:
      return {static_cast<double>(v.as_int32()), Failure::None};
    case Variant::Type::Double:
      return {v.as_double(), Failure::None};
    case Variant::Type::String:
      return number_of_text(v.as_string());
    case Variant::Type::Date:
      // Whole days, with the time of day as the fraction: 0 seconds gives 2209161600 / 86400 =
      // 25569, and 43200 seconds gives 25569.5.
      return {(static_cast<double>(v.as_date().seconds()) - kDayZeroSeconds) / 86400.0,
              Failure::None};
    case Variant::Type::Object:
    case Variant::Type::Array:
      break;
  }
  return fail(Failure::TypeMismatch);
}

// A number rounded half to even and held in [low, high].
Number whole_in_range(const Variant& v, double low, double high) {
  Number n = number_of(v);
  if (n.failure != Failure::None) return n;
  // NaN fails every ordered comparison, so the bounds test below would let it through to the
  // callers' integer casts.
  if (std::isnan(n.value)) return fail(Failure::Overflow);
  n.value = round_half_even(n.value);
  // The bounds apply to the rounded number: for an Integer, -32768.5 becomes -32768 and fits,
  // while 32767.5 becomes 32768 and overflows.
  if (n.value < low || n.value > high) return fail(Failure::Overflow);
  return n;
}

std::string describe(const Variant& v) {
  switch (v.type()) {
    case Variant::Type::String:
      return "the text \"" + v.as_string() + "\"";
    case Variant::Type::Object:
      return "an object";
    case Variant::Type::Array:
      return "an array";
    default:
      // text_of calls back here only for objects and arrays, which are answered above, so the two
      // cannot recurse endlessly.
      return text_of(v);
  }
}

// Call only with a real failure: None would fall into the default branch and be worded as a type
// mismatch.
[[noreturn]] void raise(Failure f, const Variant& v, const char* function) {
  switch (f) {
    case Failure::InvalidNull:
      throw VbError(std::string("Invalid use of Null: ") + function +
                    " was given Null; test the value with is_null first");
    case Failure::Overflow:
      throw VbError(std::string("Overflow: ") + function + " cannot hold " + describe(v));
    default:
      throw VbError(std::string("Type mismatch: ") + function + " cannot read " + describe(v) +
                    " as a number");
  }
}

// Fifteen significant digits hide binary rounding noise, so 0.1 + 0.2 prints as 0.3. Large values
// switch to exponent form: 1e15 prints as 1E+15.
std::string double_text(double d) {
  if (d == 0) return "0";  // also -0
  char buffer[64];
  const auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::general, 15);
  std::string text(buffer, ec == std::errc() ? end : buffer);
  for (char& c : text) {
    if (c == 'e') c = 'E';
  }
  return text;
}

[[noreturn]] void cannot_compare(const Variant& v) {
  throw VbError("Type mismatch: " + describe(v) + " cannot be compared with \"=\"");
}

}  // namespace

bool Variant::is_number() const {
  return type() == Type::Int16 || type() == Type::Int32 || type() == Type::Double;
}

std::string text_of(const Variant& v) {
  switch (v.type()) {
    case Variant::Type::Empty:
    case Variant::Type::Null:
      return {};
    case Variant::Type::Boolean:
      return v.as_bool() ? "True" : "False";
    case Variant::Type::Int16:
      return std::to_string(v.as_int16());
    case Variant::Type::Int32:
      return std::to_string(v.as_int32());
    case Variant::Type::Double:
      return double_text(v.as_double());
    case Variant::Type::String:
      return v.as_string();
    case Variant::Type::Date:
      return v.as_date().text();
    case Variant::Type::Object:
    case Variant::Type::Array:
      break;
  }
  throw VbError("Type mismatch: " + describe(v) + " has no text form");
}

std::string CStr(const Variant& v) {
  if (v.is_null()) raise(Failure::InvalidNull, v, "CStr");
  return text_of(v);
}

bool IsNumeric(const Variant& v) {
  switch (v.type()) {
    case Variant::Type::Empty:
    case Variant::Type::Boolean:
    case Variant::Type::Int16:
    case Variant::Type::Int32:
    case Variant::Type::Double:
      return true;
    case Variant::Type::String:
      // Text too large for a double, such as 1e400, fails here too, so a true result means CDbl
      // will not raise.
      return number_of_text(v.as_string()).failure == Failure::None;
    // Dates land here and answer false, although CDbl converts them.
    default:
      return false;
  }
}

std::optional<double> TryCDbl(const Variant& v) {
  const Number n = number_of(v);
  if (n.failure != Failure::None) return std::nullopt;
  return n.value;
}

std::optional<std::int16_t> TryCInt(const Variant& v) {
  const Number n = whole_in_range(v, std::numeric_limits<std::int16_t>::min(),
                                  std::numeric_limits<std::int16_t>::max());
  if (n.failure != Failure::None) return std::nullopt;
  // The value is already rounded and within bounds, so the cast loses nothing; the same holds in
  // TryCLng, CInt and CLng.
  return static_cast<std::int16_t>(n.value);
}

std::optional<std::int32_t> TryCLng(const Variant& v) {
  const Number n = whole_in_range(v, std::numeric_limits<std::int32_t>::min(),
                                  std::numeric_limits<std::int32_t>::max());
  if (n.failure != Failure::None) return std::nullopt;
  return static_cast<std::int32_t>(n.value);
}

double CDbl(const Variant& v) {
  const Number n = number_of(v);
  if (n.failure != Failure::None) raise(n.failure, v, "CDbl");
  return n.value;
}

std::int16_t CInt(const Variant& v) {
  const Number n = whole_in_range(v, std::numeric_limits<std::int16_t>::min(),
                                  std::numeric_limits<std::int16_t>::max());
  if (n.failure != Failure::None) raise(n.failure, v, "CInt");
  return static_cast<std::int16_t>(n.value);
}

std::int32_t CLng(const Variant& v) {
  const Number n = whole_in_range(v, std::numeric_limits<std::int32_t>::min(),
                                  std::numeric_limits<std::int32_t>::max());
  if (n.failure != Failure::None) raise(n.failure, v, "CLng");
  return static_cast<std::int32_t>(n.value);
}

// The two differ only for negative fractions: for -2.5 Fix gives -2 and Int gives -3.
double Fix(double d) { return std::trunc(d); }
double Int(double d) { return std::floor(d); }

double round_half_even(double d) {
  const double below = std::floor(d);
  const double fraction = d - below;
  if (fraction < 0.5) return below;
  if (fraction > 0.5) return below + 1;
  // Exactly halfway, the even neighbour wins: 2.5 gives 2, 3.5 gives 4, and -2.5, with below at
  // -3, gives -2.
  return std::fmod(below, 2.0) == 0 ? below : below + 1;
}

bool reads_as_one(const Variant& v) {
  if (v.is_empty()) return false;
  const auto n = TryCDbl(v);
  // A Boolean True converts to -1 and so does not read as one.
  return n && *n == 1.0;
}

// Sets no limit on length: 99999999999 passes, yet CLng raises Overflow for it.
bool is_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (!is_digit(c)) return false;
  }
  return true;
}

std::optional<bool> vb_equals(const Variant& a, const Variant& b) {
  using T = Variant::Type;
  // Null is settled first, so Null against an object gives nullopt instead of raising.
  if (a.is_null() || b.is_null()) return std::nullopt;
  for (const Variant* v : {&a, &b}) {
    if (v->type() == T::Object || v->type() == T::Array) cannot_compare(*v);
  }
  const T ta = a.type();
  const T tb = b.type();
  if (ta == T::String && tb == T::String) return a.as_string() == b.as_string();
  if (ta == T::Empty || tb == T::Empty) {
    // When both are Empty, other is Empty too and reads as 0, so they are equal. Null, objects and
    // arrays are gone by now and text returns first, so number_of cannot fail here.
    const Variant& other = ta == T::Empty ? b : a;
    if (other.is_string()) return other.as_string().empty();
    return number_of(other).value == 0;
  }
  if (ta == T::Date && tb == T::String) return a.as_date() == parse_date(b.as_string());
  if (ta == T::String && tb == T::Date) return b.as_date() == parse_date(a.as_string());
  if (ta == T::String || tb == T::String) {
    const Variant& text = ta == T::String ? a : b;
    const Number n = number_of_text(text.as_string());
    // Text that is no number makes the values unequal instead of raising: "abc" against 5 is
    // false, " 5.0 " against 5 is true.
    if (n.failure != Failure::None) return false;
    return n.value == number_of(ta == T::String ? b : a).value;
  }
  // What is left are numbers, booleans and dates: they compare as numbers.
  return number_of(a).value == number_of(b).value;
}

bool is_blank(const Variant& v) {
  if (v.is_empty() || v.is_null()) return true;
  // Only spaces are trimmed, so text holding a tab or a line break is not blank.
  return v.is_string() && trim_blanks(v.as_string()).empty();
}

}  // namespace lanteva
