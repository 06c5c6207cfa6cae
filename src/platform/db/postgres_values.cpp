/*
 * Converts between Variant and PostgreSQL's text format, one function for each direction. Going
 * out, parameter_text picks the text by the variant's own type and refuses objects and arrays with
 * DbError. Coming back, column_value goes by the column's type oid, and a number that does not
 * parse is returned as text instead of raising.
 */
#include "platform/db/postgres_values.h"

#include "platform/db/database.h"
#include "platform/db/stored_values.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace lanteva::db {
namespace {

// From the server's catalogue, pg_type.
enum TypeOid : unsigned int {
  boolean_oid = 16,
  int8_oid = 20,
  int2_oid = 21,
  int4_oid = 23,
  oid_oid = 26,
  float4_oid = 700,
  float8_oid = 701,
  date_oid = 1082,
  timestamp_oid = 1114,
  timestamptz_oid = 1184,
  numeric_oid = 1700,
};

// Whole numbers without exponent, so integer columns take them (pages often
// carry ids and counts as Double); others in the shortest exact form.
std::string number_text(double d) {
  char buffer[32];
  // Left to choose, to_chars takes the shorter form and would write 100000.0 as 1e+05, which an
  // integer column refuses. NaN and infinity do not count as whole here and go out as nan and inf.
  const bool whole = std::trunc(d) == d && std::fabs(d) < 1e18;
  const auto end = whole ? std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::fixed).ptr
                         : std::to_chars(buffer, buffer + sizeof buffer, d).ptr;
  return std::string(buffer, end);
}

}  // namespace

std::optional<std::string> parameter_text(const Variant& value, int index, std::string_view sql) {
  switch (value.type()) {
    case Variant::Type::Empty:
    case Variant::Type::Null: return std::nullopt;
    case Variant::Type::Boolean: return value.as_bool() ? "1" : "0";
    case Variant::Type::Int16: return std::to_string(value.as_int16());
    case Variant::Type::Int32: return std::to_string(value.as_int32());
    case Variant::Type::Double: return number_text(value.as_double());
    case Variant::Type::String: return value.as_string();
    case Variant::Type::Date: return value.as_date().iso_text();
    case Variant::Type::Object:
    case Variant::Type::Array: break;
  }
  throw DbError("PostgreSQL: value " + std::to_string(index) +
                " is an object or array, which no column can store; pass a plain value; statement: " +
                std::string(sql));
}

Variant column_value(unsigned int type_oid, std::string_view text) {
  switch (type_oid) {
    // The server writes booleans as t or f, not as the 1 or 0 that parameter_text sends.
    case boolean_oid: return Variant(text == "t");
    case int2_oid:
    case int4_oid:
    case int8_oid:
    case oid_oid: {
      std::int64_t n = 0;
      if (std::from_chars(text.data(), text.data() + text.size(), n).ec == std::errc()) {
        return whole_number_value(n);
      }
      break;
    }
    case float4_oid:
    case float8_oid:
    case numeric_oid: {
      double d = 0;
      // A numeric with more digits than a double holds is rounded here; one beyond a double's
      // range fails to parse and stays text.
      if (std::from_chars(text.data(), text.data() + text.size(), d).ec == std::errc()) return Variant(d);
      break;
    }
    case date_oid:
    case timestamp_oid:
    case timestamptz_oid: return date_or_text(text);
    default: break;
  }
  return Variant(text);
}

}  // namespace lanteva::db
