/*
 * Turns the date text cut from an article into a DateTime. formatime cleans the text and passes it
 * to parse_article_date, which moves one Reader over it from left to right: date, optional
 * half-day word, time. Each step consumes what it accepts, so the order of the calls is the
 * grammar. Text that does not fit to its very end is refused, and formatime then answers with the
 * current time.
 */
#include "collection/tools/article_date.h"

#include "platform/vb_text.h"

#include <optional>
#include <vector>

namespace lanteva::collection {

namespace {

// A cursor over the cleaned text, in characters.
class Reader {
 public:
  explicit Reader(std::u32string text) : text_(std::move(text)) {}
  bool done() const { return at_ == text_.size(); }
  void skip_blanks() {
    while (!done() && (text_[at_] == U' ' || text_[at_] == U'\u3000')) ++at_;
  }
  bool take(char32_t c) {
    if (done() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  // Only letters of the text are raised to upper case, so word must be given in upper case. The
  // position moves only after a full match, which lets a caller try one word after another.
  bool take_word(std::u32string_view word) {
    if (text_.size() - at_ < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
      char32_t c = text_[at_ + i];
      if (c >= U'a' && c <= U'z') c -= 32;
      if (c != word[i]) return false;
    }
    at_ += word.size();
    return true;
  }
  // Stops after max_digits even if more digits follow, which lets two numbers stand side by side.
  // The small limits used here also keep value from overflowing.
  std::optional<int> number(std::size_t max_digits, std::size_t* digits = nullptr) {
    std::size_t count = 0;
    int value = 0;
    while (!done() && count < max_digits && text_[at_] >= U'0' && text_[at_] <= U'9') {
      value = value * 10 + static_cast<int>(text_[at_] - U'0');
      ++at_;
      ++count;
    }
    if (digits != nullptr) *digits = count;
    if (count == 0) return std::nullopt;
    return value;
  }

 private:
  std::u32string text_;
  std::size_t at_ = 0;
};

enum class HalfDay { none, morning, afternoon };

HalfDay half_day(Reader& reader) {
  reader.skip_blanks();
  if (reader.take_word(U"AM") || reader.take_word(U"上午")) return HalfDay::morning;
  if (reader.take_word(U"PM") || reader.take_word(U"下午")) return HalfDay::afternoon;
  return HalfDay::none;
}

struct Date {
  int year, month, day;
};

std::optional<Date> read_date(Reader& reader) {
  std::size_t year_digits = 0;
  auto year = reader.number(4, &year_digits);
  if (!year || year_digits == 3) return std::nullopt;
  // Short years below 30 fall in this century: 29 becomes 2029, 30 becomes 1930.
  if (year_digits <= 2) *year += *year < 30 ? 2000 : 1900;
  const bool chinese = reader.take(U'年');
  char32_t separator = U'年';
  if (!chinese) {
    for (char32_t s : {U'-', U'/', U'.'}) {
      if (reader.take(s)) separator = s;
    }
    if (separator == U'年') return std::nullopt;
  }
  auto month = reader.number(2);
  // The second separator must equal the first, so "2024-5/1" is refused. Ranges are not tested
  // here; the numbers go to DateTime::from_parts as read.
  if (!month || (chinese ? !reader.take(U'月') : !reader.take(separator))) return std::nullopt;
  auto day = reader.number(2);
  if (!day || (chinese && !reader.take(U'日') && !reader.take(U'号'))) return std::nullopt;
  return Date{*year, *month, *day};
}

struct Time {
  int hour = 0, minute = 0, second = 0;
};

std::optional<Time> read_time(Reader& reader, HalfDay half) {
  Time time;
  auto hour = reader.number(2);
  if (!hour) return std::nullopt;
  time.hour = *hour;
  const bool chinese = reader.take(U'时') || reader.take(U'點') || reader.take(U'点');
  if (!chinese && !reader.take(U':')) return std::nullopt;
  auto minute = reader.number(2);
  if (!minute) return std::nullopt;
  time.minute = *minute;
  // Seconds may be left out, but a second colon demands them: "10:05" and "10时5分" pass, "10:05:"
  // does not.
  if (chinese ? reader.take(U'分') : reader.take(U':')) {
    if (auto second = reader.number(2)) {
      time.second = *second;
      if (chinese) reader.take(U'秒');
    } else if (!chinese) {
      return std::nullopt;
    }
  }
  // The half-day word may also follow the time, as in "3:05 PM"; it is looked for here only when
  // none stood before.
  if (half == HalfDay::none) half = half_day(reader);
  if (half != HalfDay::none) {
    if (time.hour < 1 || time.hour > 12) return std::nullopt;
    // The remainder handles twelve: 12 AM becomes 0, 12 PM stays 12, and 3 PM becomes 15. An hour
    // such as 15 with a half-day word was refused above.
    time.hour = time.hour % 12 + (half == HalfDay::afternoon ? 12 : 0);
  }
  return time;
}

std::optional<DateTime> parse_article_date(const std::string& text, bool date_alone_allowed_only) {
  Reader reader(to_u32(text));
  const auto date = read_date(reader);
  if (!date) return std::nullopt;
  reader.skip_blanks();
  reader.take(U'T');
  if (reader.done()) {
    // A short date takes the current time of day: "2024-01-05" has 10 characters. "2024年01月05日"
    // has 11, so it gets no time of day.
    if (date_alone_allowed_only) {
      const DateTime now = Now();
      return DateTime::from_parts(date->year, date->month, date->day, now.hour(), now.minute(), now.second());
    }
    return DateTime::from_parts(date->year, date->month, date->day);
  }
  // A short text is a date alone; a time in it would clash with the time
  // of day appended to it.
  if (date_alone_allowed_only) return std::nullopt;
  const HalfDay before = half_day(reader);
  reader.skip_blanks();
  const auto time = read_time(reader, before);
  reader.skip_blanks();
  if (!time || !reader.done()) return std::nullopt;
  return DateTime::from_parts(date->year, date->month, date->day, time->hour, time->minute, time->second);
}

}  // namespace

DateTime formatime(std::string_view raw) {
  std::string text = Trim(raw);
  // Dropping "&nbsp;" can join date and time: "2024-01-05&nbsp;10:20" becomes "2024-01-0510:20".
  // It still parses, because the day takes two digits at most.
  text = Replace(Replace(Replace(text, "&nbsp;", ""), "\u00FF", ""), "\x7F", "");
  text = Trim(text);
  for (std::string_view dropped : {"\r\n", "\t", "'", "\""}) text = Replace(text, dropped, "");
  text = Trim(text);
  if (auto date = parse_article_date(text, Len(text) < 11)) return *date;
  return Now();
}

}  // namespace lanteva::collection
