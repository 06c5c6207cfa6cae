// Date values: a wall-clock date and time to the second, with no time zone,
// as the site's pages and its stored columns hold them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace lanteva {

class DateTime {
 public:
  DateTime() = default;  // 1899-12-30 00:00:00, the language's day zero
  static std::optional<DateTime> from_parts(int year, int month, int day, int hour = 0,
                                            int minute = 0, int second = 0);

  // Seconds since 1970-01-01 00:00:00 of the same wall clock.
  static DateTime from_seconds(std::int64_t seconds) { return DateTime(seconds); }
  std::int64_t seconds() const { return seconds_; }

  int year() const;
  int month() const;
  int day() const;
  int hour() const;
  int minute() const;
  int second() const;
  bool is_midnight() const;

  // "yyyy-M-d H:mm:ss", or "yyyy-M-d" alone at midnight: the text form
  // wherever a page writes a date "as stored".
  std::string text() const;
  // "YYYY-MM-DD HH:MM:SS", the stored form.
  std::string iso_text() const;

  auto operator<=>(const DateTime&) const = default;

 private:
  explicit DateTime(std::int64_t seconds) : seconds_(seconds) {}
  std::int64_t seconds_ = -2209161600;  // 1899-12-30
};

// A reading of the clock: its wall-clock second and the milliseconds into it.
struct ClockReading {
  DateTime time;
  int millisecond = 0;
};

// The one clock of the program; tests set it.
DateTime Now();
// Seconds after midnight with their fraction, in single precision: the
// language's Timer, on the same clock as Now.
float Timer();
void set_clock(std::function<DateTime()> clock);  // empty function: the system clock
void set_precise_clock(std::function<ClockReading()> clock);  // to the millisecond

// DateAdd for the intervals the pages use: "d", "m", "yyyy", "h", "n", "s".
// Adding months keeps the day, clipped to the month's last day.
DateTime DateAdd(std::string_view interval, std::int64_t number, DateTime date);
// DateDiff: "d" counts midnights crossed from a to b, "s" whole seconds.
std::int64_t DateDiff(std::string_view interval, DateTime a, DateTime b);

// IsDate / CDate for the forms the pages see: "yyyy-m-d", "yyyy/m/d",
// "yyyy-m-d h:mm[:ss]", "yyyy-mm-ddThh:mm:ss", with optional blanks around.
std::optional<DateTime> parse_date(std::string_view text);
bool IsDate(std::string_view text);

}  // namespace lanteva
