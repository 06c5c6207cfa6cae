#include "platform/db/stored_values.h"

#include <limits>
#include <string>

namespace lanteva::db {

Variant whole_number_value(std::int64_t n) {
  if (n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max()) {
    return Variant(static_cast<std::int32_t>(n));
  }
  return Variant(static_cast<double>(n));
}

Variant date_or_text(std::string_view stored) {
  constexpr std::size_t seconds_end = 19;  // "YYYY-MM-DD HH:MM:SS"
  std::string_view wall_clock = stored;
  if (stored.size() > seconds_end) {
    const char next = stored[seconds_end];
    if (next == '.' || next == '+' || next == '-') wall_clock = stored.substr(0, seconds_end);
  }
  if (auto date = parse_date(wall_clock)) return Variant(*date);
  return Variant(stored);
}

}  // namespace lanteva::db
