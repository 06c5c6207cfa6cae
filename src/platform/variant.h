// The tagged value the pages pass around: Empty, Null, Boolean, 16- and
// 32-bit integers, Double, text (UTF-8), date, object reference or array.
// Plain C++ types are used wherever a value has one known type; Variant sits
// at the boundaries the pages depend on (fields, request, session and
// application values, the component's public properties).
#pragma once

#include "platform/date_time.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace lanteva {

// Base of everything a Variant can hold by reference (record sets, host
// objects, the file-system object...).
class Object {
 public:
  virtual ~Object() = default;
};

// A conversion the language would raise on ("Type mismatch", "Overflow",
// "Invalid use of Null"). Pages that the rules say fail let it reach the host.
class VbError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct EmptyValue {
  bool operator==(const EmptyValue&) const = default;
};
struct NullValue {
  bool operator==(const NullValue&) const = default;
};

class Variant;
using VariantArray = std::vector<Variant>;

class Variant {
 public:
  enum class Type { Empty, Null, Boolean, Int16, Int32, Double, String, Date, Object, Array };

  Variant() = default;
  Variant(NullValue) : value_(NullValue{}) {}
  Variant(bool b) : value_(b) {}
  Variant(std::int16_t n) : value_(n) {}
  Variant(std::int32_t n) : value_(n) {}
  Variant(double d) : value_(d) {}
  Variant(std::string s) : value_(std::move(s)) {}
  Variant(std::string_view s) : value_(std::string(s)) {}
  Variant(const char* s) : value_(std::string(s)) {}
  Variant(DateTime d) : value_(d) {}
  Variant(std::shared_ptr<Object> o) : value_(std::move(o)) {}
  Variant(VariantArray a) : value_(std::make_shared<VariantArray>(std::move(a))) {}

  static Variant null() { return Variant(NullValue{}); }

  Type type() const { return static_cast<Type>(value_.index()); }
  bool is_empty() const { return type() == Type::Empty; }
  bool is_null() const { return type() == Type::Null; }
  bool is_string() const { return type() == Type::String; }
  bool is_number() const;  // Int16, Int32, Double (Boolean is not)
  bool is_object() const { return type() == Type::Object; }

  // Typed access; the caller has checked type().
  bool as_bool() const { return std::get<bool>(value_); }
  std::int16_t as_int16() const { return std::get<std::int16_t>(value_); }
  std::int32_t as_int32() const { return std::get<std::int32_t>(value_); }
  double as_double() const { return std::get<double>(value_); }
  const std::string& as_string() const { return std::get<std::string>(value_); }
  DateTime as_date() const { return std::get<DateTime>(value_); }
  const std::shared_ptr<Object>& as_object() const { return std::get<std::shared_ptr<Object>>(value_); }
  const VariantArray& as_array() const { return *std::get<std::shared_ptr<VariantArray>>(value_); }
  VariantArray& as_array() { return *std::get<std::shared_ptr<VariantArray>>(value_); }

  // The object held, as T, or nullptr when it holds something else.
  template <class T>
  std::shared_ptr<T> object_as() const {
    if (!is_object()) return nullptr;
    return std::dynamic_pointer_cast<T>(as_object());
  }

  // Identity of tag and value (not the language's "="; see compare below).
  bool operator==(const Variant& other) const = default;

 private:
  std::variant<EmptyValue, NullValue, bool, std::int16_t, std::int32_t, double, std::string,
               DateTime, std::shared_ptr<Object>, std::shared_ptr<VariantArray>>
      value_;
};

// ---- Conversions, by the language's rules -------------------------------

// Text of a value as "&" concatenation and Response.Write see it: Empty and
// Null give "", whole numbers plain, doubles with up to 15 significant digits,
// booleans "True"/"False", dates in the regional form (date_time.h).
std::string text_of(const Variant& v);
// CStr: as text_of, but Null raises "Invalid use of Null".
std::string CStr(const Variant& v);

// IsNumeric: a number, or text of optional blanks, sign, digits, optional
// fraction and exponent, optional blanks. "", Empty text and Null are not.
// Empty (never set) counts as numeric 0, as in the language.
bool IsNumeric(const Variant& v);

// Number conversions. The Try forms never raise; the plain forms raise
// VbError ("Type mismatch" for non-numbers, "Overflow" out of range).
// Empty converts to 0; "" and Null do not convert. Rounding is half to even.
std::optional<double> TryCDbl(const Variant& v);
std::optional<std::int16_t> TryCInt(const Variant& v);
std::optional<std::int32_t> TryCLng(const Variant& v);
double CDbl(const Variant& v);
std::int16_t CInt(const Variant& v);
std::int32_t CLng(const Variant& v);

// Fix truncates toward zero, Int toward minus infinity.
double Fix(double d);
double Int(double d);
// Half-to-even rounding to a whole number, as CInt/CLng do.
double round_half_even(double d);

// "Reads as the number 1": numeric and equal to 1 ("1", " 1 ", "1.0", "+1").
bool reads_as_one(const Variant& v);

// A text of decimal digits only (no sign, no blanks), as whole-number ids are
// tested before they reach a query.
bool is_digits(std::string_view s);

// The language's "=" between two values: Null on either side gives
// std::nullopt (neither true nor false); numbers compare numerically; a
// number against numeric text compares numerically; texts compare exactly
// (binary). Empty equals "" and 0.
std::optional<bool> vb_equals(const Variant& a, const Variant& b);

// Empty, Null, or text of blanks only.
bool is_blank(const Variant& v);

}  // namespace lanteva
