// How stored values become Variants, the same on both engines.
#pragma once

#include "platform/variant.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace lanteva::db {

// A whole number as the pages see it: Int32 when it fits, else Double.
Variant whole_number_value(std::int64_t n);

// The text of a date column: a date value when it reads as one ("YYYY-MM-DD
// HH:MM:SS", a date alone, or with fractions of a second or a zone, which are
// dropped), else the text as stored, so nothing is lost.
Variant date_or_text(std::string_view stored);

// A value as one text column and back, for values kept between requests in
// the database (session and application values): every type the pages keep
// comes back as it went in (Empty, Null, Boolean, Int16, Int32, Double to
// the bit, text, date, and arrays of these, nested). Objects cannot be kept:
// value_text raises VbError. The text holds no NUL byte, as PostgreSQL's
// text columns require.
std::string value_text(const Variant& value);
// Raises DbError on a text value_text did not write.
Variant value_from_text(std::string_view text);

}  // namespace lanteva::db
