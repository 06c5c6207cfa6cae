/*
 * Turns a time into HTTP's 29-character date text and back, in UTC, with the names taken from the
 * two tables. Parsing checks length and separators first, then reads digits at fixed offsets. The
 * one state kept between calls is each thread's last formatted second, so no lock is needed.
 */
#include "server/http_date.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace lanteva::server {

namespace {

// The C locale's names, whatever the process's locale says.
constexpr std::array<std::string_view, 7> days = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 12> months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The caller must have checked that `at + digits` lies within the text. Signs and spaces are
// refused too: "06" gives 6, " 6" nothing.
std::optional<int> number_at(std::string_view text, std::size_t at, std::size_t digits) {
  int value = 0;
  for (std::size_t i = at; i < at + digits; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

std::string http_date(std::time_t second) {
  std::tm utc{};
  gmtime_r(&second, &utc);
  char text[40];
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", days[utc.tm_wday].data(), utc.tm_mday,
                months[utc.tm_mon].data(), utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
  return text;
}

// The reference is to the calling thread's own string, which a later call there may rewrite; copy
// it to keep it.
const std::string& http_date_now() {
  thread_local std::time_t formatted_second = -1;
  thread_local std::string formatted;
  std::time_t now = std::time(nullptr);
  if (now != formatted_second) {
    formatted = http_date(now);
    formatted_second = now;
  }
  return formatted;
}

// "Sun, 06 Nov 1994 08:49:37 GMT": the day's name is not checked, as it
// follows from the date.
std::optional<std::time_t> parse_http_date(std::string_view text) {
  // The length test comes first: it keeps every fixed offset below in range.
  if (text.size() != 29 || text.substr(3, 2) != ", " || text.substr(25) != " GMT") return std::nullopt;
  if (text[7] != ' ' || text[11] != ' ' || text[16] != ' ' || text[19] != ':' || text[22] != ':') return std::nullopt;
  std::tm utc{};
  auto month = std::find(months.begin(), months.end(), text.substr(8, 3));
  auto day = number_at(text, 5, 2), year = number_at(text, 12, 4);
  auto hour = number_at(text, 17, 2), minute = number_at(text, 20, 2), second = number_at(text, 23, 2);
  if (month == months.end() || !day || !year || !hour || !minute || !second) return std::nullopt;
  utc.tm_mday = *day;
  // Months count from 0 and years from 1900: Nov 1994 becomes 10 and 94.
  utc.tm_mon = static_cast<int>(month - months.begin());
  utc.tm_year = *year - 1900;
  utc.tm_hour = *hour;
  utc.tm_min = *minute;
  utc.tm_sec = *second;
  return timegm(&utc);
}

}  // namespace lanteva::server
