// How stored values become Variants, the same on both engines.
#pragma once

#include "platform/variant.h"

#include <cstdint>
#include <string_view>

namespace lanteva::db {

// A whole number as the pages see it: Int32 when it fits, else Double.
Variant whole_number_value(std::int64_t n);

// The text of a date column: a date value when it reads as one ("YYYY-MM-DD
// HH:MM:SS", a date alone, or with fractions of a second or a zone, which are
// dropped), else the text as stored, so nothing is lost.
Variant date_or_text(std::string_view stored);

}  // namespace lanteva::db
