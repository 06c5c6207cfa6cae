#include "server/http_date.h"

#include <cstdio>
#include <ctime>

namespace lanteva::server {

const std::string& http_date_now() {
  thread_local std::time_t formatted_second = -1;
  thread_local std::string formatted;
  std::time_t now = std::time(nullptr);
  if (now != formatted_second) {
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[40];
    // The C locale's names, whatever the process's locale says.
    static constexpr const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", days[utc.tm_wday], utc.tm_mday,
                  months[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
    formatted = text;
    formatted_second = now;
  }
  return formatted;
}

}  // namespace lanteva::server
