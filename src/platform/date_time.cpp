/*
 * Keeps a date as one signed count of seconds from the start of 1970, in local time, and does
 * calendar work by splitting it into a day number and a second within that day. from_parts checks
 * separate fields, and parse_date, which reads text, ends in it. DateAdd checks the year range
 * itself, and DateDiff subtracts counts or day numbers. Now and Timer read a clock that can be
 * replaced at run time; the replacement is the state shared between threads and is guarded by a
 * mutex.
 */
#include "platform/date_time.h"

#include "platform/variant.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <ctime>
#include <memory>
#include <mutex>

namespace lanteva {

namespace {

using std::chrono::sys_days;
using std::chrono::year_month_day;

constexpr std::int64_t kSecondsPerDay = 86400;
// The years the language's date values can hold.
constexpr int kFirstYear = 100;
constexpr int kLastYear = 9999;

// Rounds down, where C++ division rounds towards zero. Dates before 1970 depend on it: -1 / 86400
// is 0 in C++, but here -1, so the last second of 1969 falls on day -1.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

std::int64_t day_number(std::int64_t seconds) { return floor_div(seconds, kSecondsPerDay); }
// Stays within 0 to 86399 for negative counts too: for -1 it is -1 + 86400 = 86399, or 23:59:59.
std::int64_t second_of_day(std::int64_t seconds) {
  return seconds - day_number(seconds) * kSecondsPerDay;
}

year_month_day civil(std::int64_t seconds) {
  return year_month_day{sys_days{std::chrono::days{day_number(seconds)}}};
}

// Expects a date that exists. from_parts tests ok() first, and add_months limits the day to the
// length of the month.
std::int64_t seconds_of(year_month_day ymd, std::int64_t second_in_day) {
  return static_cast<std::int64_t>(sys_days{ymd}.time_since_epoch().count()) * kSecondsPerDay +
         second_in_day;
}

// Ignores ASCII case in interval only, so name must be passed in lower case.
bool interval_is(std::string_view interval, std::string_view name) {
  if (interval.size() != name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char c = interval[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != name[i]) return false;
  }
  return true;
}

[[noreturn]] void unknown_interval(std::string_view function, std::string_view interval) {
  throw VbError("Invalid procedure call or argument: " + std::string(function) +
                " does not know the interval \"" + std::string(interval) + "\"");
}

[[noreturn]] void outside_years() {
  throw VbError("Invalid procedure call or argument: the date falls outside the years " +
                std::to_string(kFirstYear) + " to " + std::to_string(kLastYear));
}

// from + number * unit seconds. The range is tested before multiplying, so a
// huge number neither overflows nor wraps round to a year that looks valid.
DateTime add_seconds(std::int64_t from, std::int64_t number, std::int64_t unit) {
  // Worked out once, on the first call. The results are dereferenced untested because both sets of
  // parts are valid dates.
  static const std::int64_t first = DateTime::from_parts(kFirstYear, 1, 1)->seconds();
  static const std::int64_t last = DateTime::from_parts(kLastYear, 12, 31, 23, 59, 59)->seconds();
  // From 9999-12-30 00:00:00 with a unit of one day, 172799 seconds remain, and 172799 / 86400 is
  // 1: adding 1 passes and adding 2 is refused. Rounding towards zero is right at both ends as
  // long as from itself lies in the range.
  if (number > (last - from) / unit || number < (first - from) / unit) outside_years();
  return DateTime::from_seconds(from + number * unit);
}

DateTime add_months(DateTime date, std::int64_t number, std::int64_t months_per_unit) {
  using namespace std::chrono;
  // A coarse limit of 9900 * 12 = 118800 months, there to keep the multiplication below from
  // overflowing. The exact test is the one on year_number.
  constexpr std::int64_t months_held = (kLastYear - kFirstYear + 1) * std::int64_t{12};
  if (number > months_held / months_per_unit || number < -months_held / months_per_unit) {
    outside_years();
  }
  // Months counted from year 0, with January as 0. For 2023-11-30 plus 3 months this is 24276 + 10
  // + 3 = 24289, which gives year 2024 and a remainder of 1, so February.
  const std::int64_t total =
      date.year() * std::int64_t{12} + (date.month() - 1) + number * months_per_unit;
  const std::int64_t year_number = floor_div(total, 12);
  if (year_number < kFirstYear || year_number > kLastYear) outside_years();
  const year y{static_cast<int>(year_number)};
  const month m{static_cast<unsigned>(total - year_number * 12 + 1)};
  const day last = year_month_day_last{y, month_day_last{m}}.day();
  // A day the new month lacks becomes its last day: the 30th in the example above becomes 29
  // February 2024. Adding a month and taking it off again may therefore not give back the first
  // date.
  const day d{std::min(static_cast<unsigned>(date.day()), static_cast<unsigned>(last))};
  return DateTime::from_seconds(seconds_of(year_month_day{y, m, d}, second_of_day(date.seconds())));
}

// A small reader over the date forms the pages see.
struct Reader {
  std::string_view s;
  std::size_t pos = 0;

  bool done() const { return pos == s.size(); }
  bool take(char c) {
    if (pos < s.size() && s[pos] == c) {
      ++pos;
      return true;
    }
    return false;
  }
  // Between min_digits and max_digits decimal digits.
  std::optional<int> number(std::size_t min_digits, std::size_t max_digits) {
    int value = 0;
    std::size_t count = 0;
    // Stops after max_digits even if more digits follow: number(1, 2) on "123" gives 12 and leaves
    // "3", at which the caller's next step fails. Digits already read are not given back on
    // failure, so callers must give up then.
    while (pos < s.size() && count < max_digits && s[pos] >= '0' && s[pos] <= '9') {
      value = value * 10 + (s[pos++] - '0');
      ++count;
    }
    if (count < min_digits) return std::nullopt;
    return value;
  }
};

std::mutex clock_mutex;
// Null means the system clock. Read and replace it only while holding clock_mutex.
std::shared_ptr<const std::function<ClockReading()>> clock_override;

ClockReading system_reading() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t second = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&second, &local);
  const auto millisecond =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  // Adding the offset from UTC makes the count read as local time: at UTC+8, 28800 seconds are
  // added. Time and millisecond come from the same reading of the clock, so they belong together.
  return {DateTime::from_seconds(static_cast<std::int64_t>(second) + local.tm_gmtoff), static_cast<int>(millisecond)};
}

// As printf's %0Nd: at least `width` characters, zeros after the sign.
// Writes at most 12 characters at to (width is at most 4); returns their end.
char* put_number(char* to, int value, int width) {
  // The parts of a date within its years, written without a conversion:
  // a list writes a date a row.
  if (value >= 0 && value < 100 && width <= 2) {
    // With width 1, 7 is written "7"; with width 2, "07".
    if (value >= 10 || width == 2) *to++ = static_cast<char>('0' + value / 10);
    *to++ = static_cast<char>('0' + value % 10);
    return to;
  }
  // Four digits fill the largest allowed width, so no padding is needed; they are written from the
  // last one back.
  if (value >= 1000 && value <= 9999) {
    for (int place = 3; place >= 0; --place, value /= 10) to[place] = static_cast<char>('0' + value % 10);
    return to + 4;
  }
  char digits[12];
  // Negating as unsigned keeps the smallest int from overflowing.
  const unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  const int count = static_cast<int>(std::to_chars(digits, digits + sizeof digits, magnitude).ptr - digits);
  if (value < 0) *to++ = '-';
  // The sign counts towards the width: -5 at width 4 gets two zeros and becomes "-005". Among
  // valid dates, the years 100 to 999 come this way, 350 as "0350".
  for (int zeros = width - count - (value < 0 ? 1 : 0); zeros > 0; --zeros) *to++ = '0';
  return std::copy(digits, digits + count, to);
}

// "yyyy-M-d H:mm:ss" with the month, day and hour at least `width` digits;
// by hand, since a list writes a date a row and snprintf cost more than the
// rest of the row. Made in a buffer and copied once, not appended piece by
// piece: a date with its time is longer than a string holds without
// allocating.
std::string date_text(std::int64_t seconds, int width, bool with_time) {
  const year_month_day date = civil(seconds);
  char text[96];  // six numbers of at most 12 characters and their separators
  char* end = put_number(text, static_cast<int>(date.year()), 4);
  *end++ = '-';
  end = put_number(end, static_cast<int>(static_cast<unsigned>(date.month())), width);
  *end++ = '-';
  end = put_number(end, static_cast<int>(static_cast<unsigned>(date.day())), width);
  if (with_time) {
    const std::int64_t second = second_of_day(seconds);
    *end++ = ' ';
    end = put_number(end, static_cast<int>(second / 3600), width);
    *end++ = ':';
    // Minutes and seconds take two digits whatever the width, so width 1 gives "2024-3-5 7:04:09"
    // and width 2 "2024-03-05 07:04:09".
    end = put_number(end, static_cast<int>(second / 60 % 60), 2);
    *end++ = ':';
    end = put_number(end, static_cast<int>(second % 60), 2);
  }
  return std::string(text, end);
}

ClockReading read_clock() {
  std::shared_ptr<const std::function<ClockReading()>> clock;
  {
    std::lock_guard lock(clock_mutex);
    // Only the pointer is copied under the lock; the clock is called after its release. A clock
    // that itself calls set_clock thus does not deadlock, and the copy keeps the function alive if
    // another thread replaces it meanwhile.
    clock = clock_override;
  }
  return clock ? (*clock)() : system_reading();
}

}  // namespace

std::optional<DateTime> DateTime::from_parts(int year, int month, int day, int hour, int minute,
                                             int second) {
  if (year < kFirstYear || year > kLastYear) return std::nullopt;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
    return std::nullopt;
  }
  // Tested before the chrono types are built, because they need not hold a value above 255
  // unchanged: a month of 257 might otherwise pass as a valid one.
  if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  const year_month_day ymd{std::chrono::year{year},
                           std::chrono::month{static_cast<unsigned>(month)},
                           std::chrono::day{static_cast<unsigned>(day)}};
  // Catches days that the month lacks, such as 2023-2-29.
  if (!ymd.ok()) return std::nullopt;
  return DateTime(seconds_of(ymd, hour * 3600 + minute * 60 + second));
}

int DateTime::year() const { return static_cast<int>(civil(seconds_).year()); }
int DateTime::month() const {
  return static_cast<int>(static_cast<unsigned>(civil(seconds_).month()));
}
int DateTime::day() const { return static_cast<int>(static_cast<unsigned>(civil(seconds_).day())); }
int DateTime::hour() const { return static_cast<int>(second_of_day(seconds_) / 3600); }
int DateTime::minute() const { return static_cast<int>(second_of_day(seconds_) / 60 % 60); }
int DateTime::second() const { return static_cast<int>(second_of_day(seconds_) % 60); }
bool DateTime::is_midnight() const { return second_of_day(seconds_) == 0; }

// Midnight is left out, so a value of 0:00:00 reads "2024-3-5"; parse_date takes that back to the
// same value.
std::string DateTime::text() const { return date_text(seconds_, 1, !is_midnight()); }

// Has the time even at midnight, so years within the range give the 19 characters that stored_form
// recognises.
std::string DateTime::iso_text() const { return date_text(seconds_, 2, true); }

DateTime Now() { return read_clock().time; }

float Timer() {
  const ClockReading reading = read_clock();
  // Seconds since local midnight, so the value starts again at 0 each day, and a difference taken
  // across midnight comes out negative. A float has steps of 1/128 second from 65536 up, so late
  // in the day single milliseconds are lost.
  return static_cast<float>(static_cast<double>(second_of_day(reading.time.seconds())) + reading.millisecond / 1000.0);
}

void set_clock(std::function<DateTime()> clock) {
  // An empty function must be passed on as empty. Wrapped in the lambda below it would count as a
  // clock and throw at every reading.
  if (!clock) return set_precise_clock({});
  set_precise_clock([clock = std::move(clock)] { return ClockReading{clock(), 0}; });
}

void set_precise_clock(std::function<ClockReading()> clock) {
  // Allocated before the lock is taken, to keep the locked part short.
  auto replacement =
      clock ? std::make_shared<const std::function<ClockReading()>>(std::move(clock)) : nullptr;
  std::lock_guard lock(clock_mutex);
  clock_override = std::move(replacement);
}

DateTime DateAdd(std::string_view interval, std::int64_t number, DateTime date) {
  const std::int64_t s = date.seconds();
  if (interval_is(interval, "s")) return add_seconds(s, number, 1);
  // "n" is minutes; "m" below is months.
  if (interval_is(interval, "n")) return add_seconds(s, number, 60);
  if (interval_is(interval, "h")) return add_seconds(s, number, 3600);
  if (interval_is(interval, "d")) return add_seconds(s, number, kSecondsPerDay);
  if (interval_is(interval, "m")) return add_months(date, number, 1);
  if (interval_is(interval, "yyyy")) return add_months(date, number, 12);
  unknown_interval("DateAdd", interval);
}

std::int64_t DateDiff(std::string_view interval, DateTime a, DateTime b) {
  // Counts the midnights between the two, not full days: from 23:59:59 to 00:00:01 the next day is
  // 1, though "s" gives 2. Both differences are negative when b is the earlier.
  if (interval_is(interval, "d")) return day_number(b.seconds()) - day_number(a.seconds());
  if (interval_is(interval, "s")) return b.seconds() - a.seconds();
  unknown_interval("DateDiff", interval);
}

namespace {

// "YYYY-MM-DD HH:MM:SS", the stored form, read as the general reader reads
// it but without its steps: every date column of every row read comes so.
std::optional<std::optional<DateTime>> stored_form(std::string_view text) {
  // The length is tested first, so the fixed positions read here and below exist.
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' || text[16] != ':') {
    return std::nullopt;
  }
  bool digits = true;
  const auto number = [&](std::size_t at, std::size_t count) {
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
      // A character below '0' wraps round to a huge unsigned number, so the one comparison with 9
      // catches both sides. A wrong character only clears digits; the values are then thrown away.
      const unsigned digit = static_cast<unsigned char>(text[i]) - unsigned{'0'};
      digits = digits && digit <= 9;
      value = value * 10 + static_cast<int>(digit);
    }
    return value;
  };
  const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
  const int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
  if (!digits) return std::nullopt;
  // Here the outer optional is filled even if the inner one is empty: "2023-02-30 00:00:00" has
  // the form but is no date, and parse_date then answers at once without trying its general
  // reader.
  return DateTime::from_parts(year, month, day, hour, minute, second);
}

}  // namespace

std::optional<DateTime> parse_date(std::string_view text) {
  if (const auto stored = stored_form(text)) return *stored;
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  Reader r{text};
  const auto year = r.number(4, 4);
  if (!year) return std::nullopt;
  // The first separator found must also stand between month and day, so "2024-3/5" is refused.
  const char separator = (r.take('-') ? '-' : r.take('/') ? '/' : '\0');
  if (separator == '\0') return std::nullopt;
  const auto month = r.number(1, 2);
  if (!month || !r.take(separator)) return std::nullopt;
  const auto day = r.number(1, 2);
  if (!day) return std::nullopt;
  if (r.done()) return DateTime::from_parts(*year, *month, *day);

  // A date and its time are joined by one "T" or by one or more blanks.
  if (!r.take('T')) {
    if (!r.take(' ')) return std::nullopt;
    while (r.take(' ')) {
    }
  }
  const auto hour = r.number(1, 2);
  if (!hour || !r.take(':')) return std::nullopt;
  const auto minute = r.number(1, 2);
  if (!minute) return std::nullopt;
  // Seconds may be left out and then count as 0, as in "7:30"; once a second colon is there,
  // digits must follow, so "7:30:" is refused.
  std::optional<int> second = 0;
  if (r.take(':')) second = r.number(1, 2);
  // Text left over after the time, such as a zone or a fraction of a second, makes the whole value
  // invalid.
  if (!second || !r.done()) return std::nullopt;
  return DateTime::from_parts(*year, *month, *day, *hour, *minute, *second);
}

bool IsDate(std::string_view text) { return parse_date(text).has_value(); }

}  // namespace lanteva
