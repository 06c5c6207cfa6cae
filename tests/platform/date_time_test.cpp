/*
 * Checks DateTime and the functions around it with tables of input and expected result, from
 * building and printing a date through parsing, differences and additions to the clock. Valid
 * dates come from one helper, at, while refused input shows as an empty optional or a VbError. The
 * clock is shared by the whole process, so a test that sets it first creates a guard that puts the
 * system clock back. The last test changes the clock while other threads read it.
 */
#include "platform/date_time.h"

#include "platform/variant.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <ostream>
#include <thread>
#include <vector>

namespace lanteva {

// Lets a failed comparison print a readable date. GoogleTest finds it through the argument's type,
// so it must stand in the namespace of DateTime and not in the unnamed one below.
void PrintTo(const DateTime& d, std::ostream* os) { *os << d.iso_text(); }

namespace {

// Reads the optional without looking whether it holds a value, so call it only with parts that
// form a real date. Left-out time parts mean midnight.
DateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return *DateTime::from_parts(y, mo, d, h, mi, s);
}

// Puts the system clock back whatever the test did.
struct ClockGuard {
  // An empty function stands for the system clock. As a destructor this also runs when a test ends
  // early.
  ~ClockGuard() { set_clock({}); }
};

TEST(DateTime, FromPartsRefusesDatesThatDoNotExist) {
  struct Case {
    int y, mo, d, h, mi, s;
    bool valid;
  };
  // February 29 exists in 2024 and 2000 but not in 1900, which divides by 100 and not by 400. The
  // last two rows lie just outside the accepted years, 100 to 9999; the time parts end at
  // 23:59:59.
  const Case cases[] = {
      {2026, 2, 28, 0, 0, 0, true},   {2026, 2, 29, 0, 0, 0, false}, {2024, 2, 29, 0, 0, 0, true},
      {2026, 2, 30, 0, 0, 0, false},  {1900, 2, 29, 0, 0, 0, false}, {2000, 2, 29, 0, 0, 0, true},
      {2026, 4, 31, 0, 0, 0, false},  {2026, 13, 1, 0, 0, 0, false}, {2026, 0, 1, 0, 0, 0, false},
      {2026, 1, 0, 0, 0, 0, false},   {2026, 1, 1, 23, 59, 59, true}, {2026, 1, 1, 24, 0, 0, false},
      {2026, 1, 1, 0, 60, 0, false},  {2026, 1, 1, 0, 0, 60, false}, {99, 1, 1, 0, 0, 0, false},
      {10000, 1, 1, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DateTime::from_parts(c.y, c.mo, c.d, c.h, c.mi, c.s).has_value(), c.valid)
        << c.y << "-" << c.mo << "-" << c.d << " " << c.h << ":" << c.mi << ":" << c.s;
  }
}

TEST(DateTime, PartsAndTextForms) {
  struct Case {
    DateTime value;
    const char* text;
    const char* iso;
  };
  // text leaves month, day and hour unpadded and drops the time at midnight, while iso_text pads
  // each part and keeps the time. Both write year 100 with four digits. A default DateTime is
  // 1899-12-30.
  const Case cases[] = {
      {at(2026, 3, 5), "2026-3-5", "2026-03-05 00:00:00"},
      {at(2026, 3, 5, 9, 5, 7), "2026-3-5 9:05:07", "2026-03-05 09:05:07"},
      {at(2026, 1, 2, 0, 0, 1), "2026-1-2 0:00:01", "2026-01-02 00:00:01"},
      {at(2026, 12, 31, 23, 59, 59), "2026-12-31 23:59:59", "2026-12-31 23:59:59"},
      {at(1969, 12, 31, 12), "1969-12-31 12:00:00", "1969-12-31 12:00:00"},
      {DateTime(), "1899-12-30", "1899-12-30 00:00:00"},
      {at(100, 1, 1, 10, 20, 30), "0100-1-1 10:20:30", "0100-01-01 10:20:30"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.value.text(), c.text);
    EXPECT_EQ(c.value.iso_text(), c.iso);
  }
  // A moment before 1970 with a time of day: a split that rounds toward zero instead of down would
  // give wrong parts for it.
  const DateTime d = at(1969, 12, 31, 23, 4, 5);
  EXPECT_EQ(std::vector<int>({d.year(), d.month(), d.day(), d.hour(), d.minute(), d.second()}),
            std::vector<int>({1969, 12, 31, 23, 4, 5}));
  EXPECT_FALSE(d.is_midnight());
  EXPECT_TRUE(at(1969, 12, 31).is_midnight());
}

TEST(DateTime, ParseDateReadsThePagesForms) {
  struct Case {
    const char* text;
    std::optional<DateTime> value;
  };
  // Either separator is accepted, but not both in one date. A time needs at least hour and minute,
  // the year needs four digits, and text left over after the seconds makes the whole input
  // invalid.
  const Case cases[] = {
      {"2026-3-5", at(2026, 3, 5)},
      {"2026/3/5", at(2026, 3, 5)},
      {"2026-03-05", at(2026, 3, 5)},
      {" 2026-3-5 ", at(2026, 3, 5)},
      {"2026-3-5 9:05", at(2026, 3, 5, 9, 5)},
      {"2026-3-5 14:07:09", at(2026, 3, 5, 14, 7, 9)},
      {"2026-03-05 14:07:09", at(2026, 3, 5, 14, 7, 9)},
      {"2026-03-05T14:07:09", at(2026, 3, 5, 14, 7, 9)},
      {"2026-3-5 0:00:00", at(2026, 3, 5)},
      {"2026-03-05 00:00:00", at(2026, 3, 5)},
      {"2026-02-30 10:00:00", std::nullopt},
      {"2026-13-05 10:00:00", std::nullopt},
      {"2026-03-05 24:00:00", std::nullopt},
      {"2026-03-05 14:07:60", std::nullopt},
      {"2026-03-05 14:07:0x", std::nullopt},
      {"2026-03-05 14-07-09", std::nullopt},
      {"0099-03-05 14:07:09", std::nullopt},
      {"2026-2-30", std::nullopt},
      {"2026-3-5 24:00", std::nullopt},
      {"2026-3-5 9:60", std::nullopt},
      {"2026-3-5 9", std::nullopt},
      {"2026-3-5 9:05:07 x", std::nullopt},
      {"2026-3/5", std::nullopt},
      {"2026-3", std::nullopt},
      {"26-3-5", std::nullopt},
      {"abc", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_date(c.text), c.value) << '"' << c.text << '"';
    // IsDate has to agree with parse_date on each row, so a caller may test with one and convert
    // with the other.
    EXPECT_EQ(IsDate(c.text), c.value.has_value()) << '"' << c.text << '"';
  }
}

TEST(DateTime, DateDiffCountsMidnightsOrSeconds) {
  struct Case {
    const char* interval;
    DateTime a, b;
    std::int64_t diff;
  };
  // "d" counts midnights passed and not spans of 24 hours: two seconds across midnight give 1,
  // while almost a full day within one date gives 0. From December 31 to March 1 it is 1 + 31 + 28
  // = 60. The sign follows the order of the two dates.
  const Case cases[] = {
      {"d", at(2026, 3, 5, 23, 59, 59), at(2026, 3, 6, 0, 0, 1), 1},
      {"d", at(2026, 3, 5), at(2026, 3, 5, 23, 59, 59), 0},
      {"d", at(2026, 3, 6, 0, 0, 1), at(2026, 3, 5, 23, 59, 59), -1},
      {"d", at(2025, 12, 31, 12), at(2026, 3, 1), 60},
      {"d", at(1969, 12, 31, 23), at(1970, 1, 1, 1), 1},
      {"D", at(2026, 3, 5), at(2026, 3, 15), 10},
      {"s", at(2026, 3, 5, 23, 59, 59), at(2026, 3, 6, 0, 0, 1), 2},
      {"s", at(2026, 3, 6), at(2026, 3, 5), -86400},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DateDiff(c.interval, c.a, c.b), c.diff) << c.a.text() << " .. " << c.b.text();
  }
  // An unknown interval throws instead of yielding some number.
  EXPECT_THROW(DateDiff("q", at(2026, 1, 1), at(2026, 2, 1)), VbError);
}

TEST(DateTime, DateAddKeepsTheTimeAndClipsMonthEnds) {
  struct Case {
    const char* interval;
    std::int64_t number;
    DateTime from, to;
  };
  // Months and years keep the day where they can and otherwise take the last day of the target
  // month: January 31 plus one month is February 28, or 29 in 2024. "m" means months and "n"
  // minutes, and the letter's case does not matter.
  const Case cases[] = {
      {"d", 1, at(2026, 12, 31, 8, 30), at(2027, 1, 1, 8, 30)},
      {"d", -1, at(2026, 3, 1), at(2026, 2, 28)},
      {"d", 90, at(2026, 1, 1, 10), at(2026, 4, 1, 10)},
      {"m", 1, at(2026, 1, 31, 7), at(2026, 2, 28, 7)},
      {"m", 1, at(2024, 1, 31), at(2024, 2, 29)},
      {"m", -2, at(2026, 1, 15), at(2025, 11, 15)},
      {"m", 14, at(2026, 11, 30), at(2028, 1, 30)},
      {"yyyy", 1, at(2024, 2, 29), at(2025, 2, 28)},
      {"h", 2, at(2026, 3, 5, 23), at(2026, 3, 6, 1)},
      {"n", -1, at(2026, 3, 5), at(2026, 3, 4, 23, 59)},
      {"s", 1, at(2026, 3, 5, 23, 59, 59), at(2026, 3, 6)},
      {"M", 1, at(2026, 3, 5), at(2026, 4, 5)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DateAdd(c.interval, c.number, c.from), c.to)
        << c.from.text() << " + " << c.number << c.interval;
  }
  EXPECT_THROW(DateAdd("w", 1, at(2026, 1, 1)), VbError);
}

TEST(DateTime, DateAddStopsAtTheYearsDatesCanHold) {
  // The first and last representable seconds can still be reached; the cases below go beyond them.
  EXPECT_EQ(DateAdd("d", 1, at(9999, 12, 30, 23, 59, 59)), at(9999, 12, 31, 23, 59, 59));
  EXPECT_EQ(DateAdd("s", -1, at(100, 1, 1, 0, 0, 1)), at(100, 1, 1));
  // The first three cases step just over an end of the range. The others use numbers so large that
  // converting them to smaller units or adding them could wrap round into a believable date, so
  // they must be caught and not merely computed.
  struct Case {
    const char* interval;
    std::int64_t number;
    DateTime from;
  };
  // 30 days times the largest CLng wrapped round to a date in 2025.
  const Case cases[] = {
      {"s", 1, at(9999, 12, 31, 23, 59, 59)},
      {"d", -1, at(100, 1, 1)},
      {"yyyy", 1, at(9999, 6, 1)},
      {"d", 30 * std::int64_t{2147483647}, at(2026, 1, 1)},
      {"d", -30 * std::int64_t{2147483648}, at(2026, 1, 1)},
      {"s", INT64_MAX, at(2026, 1, 1)},
      {"h", INT64_MIN, at(2026, 1, 1)},
      {"m", INT64_MAX, at(2026, 1, 1)},
      {"yyyy", INT64_MIN, at(2026, 1, 1)},
  };
  for (const Case& c : cases) {
    EXPECT_THROW(DateAdd(c.interval, c.number, c.from), VbError)
        << c.from.text() << " + " << c.number << c.interval;
  }
}

TEST(DateTime, NowComesFromTheSettableClock) {
  ClockGuard guard;
  const DateTime fixed = at(2026, 3, 5, 12);
  // Captures by value because the clock keeps the function after this statement.
  set_clock([fixed] { return fixed; });
  EXPECT_EQ(Now(), fixed);
  set_clock({});
  EXPECT_NE(Now(), fixed);
  // With the empty function set, time comes from the system again; the year is a loose check that
  // it is a real one.
  EXPECT_GE(Now().year(), 2025);
}

TEST(DateTime, TimerIsTheSecondsOfTheDayWithTheirFractionInSinglePrecision) {
  ClockGuard guard;
  // The second member is in milliseconds. 10 hours and 5 seconds are 36005, and 250 more make
  // 36005.25, which single precision holds exactly, so plain equality works.
  set_precise_clock([] { return ClockReading{at(2026, 3, 5, 10, 0, 5), 250}; });
  EXPECT_EQ(Now(), at(2026, 3, 5, 10, 0, 5));
  EXPECT_EQ(Timer(), 36005.25f);
  set_clock([] { return at(2026, 3, 5, 0, 0, 1); });
  // set_clock replaces the precise clock as well, and a clock set this way has no fraction.
  EXPECT_EQ(Timer(), 1.0f);
}

TEST(DateTime, ClockCanBeSetWhileOtherThreadsReadIt) {
  ClockGuard guard;
  const DateTime first = at(2026, 1, 1);
  const DateTime second = at(2027, 1, 1);
  // Set before the readers start; otherwise one could see the system time and count it as wrong.
  set_clock([first] { return first; });
  std::atomic<bool> stop{false};
  std::atomic<int> wrong{0};
  std::vector<std::thread> readers;
  for (int i = 0; i < 4; ++i) {
    readers.emplace_back([&] {
      while (!stop) {
        const DateTime now = Now();
        // A reader may meet either date at any moment, but a value that is neither would mean it
        // saw a clock half replaced.
        if (now != first && now != second) ++wrong;
      }
    });
  }
  for (int i = 0; i < 2000; ++i) {
    if (i % 2) {
      set_clock([first] { return first; });
    } else {
      set_clock([second] { return second; });
    }
  }
  // Must come before the joins, as the readers loop until they see it.
  stop = true;
  for (auto& t : readers) t.join();
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace lanteva
