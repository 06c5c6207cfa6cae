// Values to and from libpq's text format.
#pragma once

#include "platform/variant.h"

#include <optional>
#include <string>
#include <string_view>

namespace lanteva::db {

// The text sent for a value; std::nullopt sends SQL NULL. Booleans go as
// "1"/"0", which both boolean and integer columns accept; dates as
// "YYYY-MM-DD HH:MM:SS".
std::optional<std::string> parameter_text(const Variant& value, int index, std::string_view sql);

// A returned text by its column's type: booleans, whole numbers (Int32, or
// Double when too large), floating and numeric as Double, date and timestamp
// as dates, anything else as text.
Variant column_value(unsigned int type_oid, std::string_view text);

}  // namespace lanteva::db
