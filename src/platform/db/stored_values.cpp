/*
 * Converts database values into Variants, and writes Variants as tagged text that can be read
 * back. value_text starts write_value, which puts one tag letter before each value and calls
 * itself for array elements; value_from_text runs a ValueReader over the text with a single
 * cursor, in the same order. Writer and reader must agree on the tags, the ';' and ':' endings and
 * the lower-case hex digits, so a change to one needs the same change in the other.
 */
#include "platform/db/stored_values.h"

#include "platform/db/database.h"

#include <bit>
#include <charconv>

#include <limits>
#include <string>

namespace lanteva::db {

Variant whole_number_value(std::int64_t n) {
  if (n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max()) {
    return Variant(static_cast<std::int32_t>(n));
  }
  // 2147483648 is the first positive number to land here. Doubles hold every whole number exactly
  // only up to 2^53, so 9007199254740993 becomes 9007199254740992.
  return Variant(static_cast<double>(n));
}

Variant date_or_text(std::string_view stored) {
  constexpr std::size_t seconds_end = 19;  // "YYYY-MM-DD HH:MM:SS"
  std::string_view wall_clock = stored;
  if (stored.size() > seconds_end) {
    const char next = stored[seconds_end];
    // "2024-05-01 10:20:30.25+08" is cut to its first 19 characters; the zone is dropped, not
    // applied, so the hour stays 10. With another character in that place the whole text goes to
    // parse_date.
    if (next == '.' || next == '+' || next == '-') wall_clock = stored.substr(0, seconds_end);
  }
  if (auto date = parse_date(wall_clock)) return Variant(*date);
  return Variant(stored);
}

namespace {

// Well-formed UTF-8 without NUL: what a PostgreSQL text column takes as is.
bool plain_text(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == 0) return false;
    // The top bits of the lead byte give the length: 0xE4 >> 4 is 0xe, so three bytes. A
    // continuation byte such as 0x80 matches no case and gets 0.
    const std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
    // A sequence cut off by the end is refused here, before the inner loop could read past it.
    if (length == 0 || i + length > s.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return false;
    }
    i += length;
  }
  return true;
}

constexpr char hex_digits[] = "0123456789abcdef";

// An array of Int32 5 and the text "ab" becomes "a2:l5;s2:ab". Text carries its size in bytes, so
// it may itself contain ';' or ':' without escaping.
void write_value(std::string& out, const Variant& value) {
  switch (value.type()) {
    case Variant::Type::Empty: out += 'E'; return;
    case Variant::Type::Null: out += 'N'; return;
    case Variant::Type::Boolean: out += value.as_bool() ? 'T' : 'F'; return;
    case Variant::Type::Int16: out += 'i' + std::to_string(value.as_int16()) + ';'; return;
    case Variant::Type::Int32: out += 'l' + std::to_string(value.as_int32()) + ';'; return;
    case Variant::Type::Double: {
      // The bits themselves, so every double (negative zero, NaN) comes back.
      const auto bits = std::bit_cast<std::uint64_t>(value.as_double());
      out += 'd';
      // Highest digit first and always sixteen digits, so no end mark is needed: 1.0 is written as
      // "d3ff0000000000000".
      for (int shift = 60; shift >= 0; shift -= 4) out += hex_digits[(bits >> shift) & 0xf];
      return;
    }
    case Variant::Type::Date: out += 't' + std::to_string(value.as_date().seconds()) + ';'; return;
    case Variant::Type::String: {
      const std::string& text = value.as_string();
      if (plain_text(text)) {
        out += 's' + std::to_string(text.size()) + ':' + text;
      } else {
        // The size counts the original bytes, not the hex digits: the bytes FF 00 become
        // "x2:ff00".
        out += 'x' + std::to_string(text.size()) + ':';
        for (unsigned char byte : text) {
          out += hex_digits[byte >> 4];
          out += hex_digits[byte & 0xf];
        }
      }
      return;
    }
    case Variant::Type::Array:
      out += 'a' + std::to_string(value.as_array().size()) + ':';
      for (const Variant& element : value.as_array()) write_value(out, element);
      return;
    case Variant::Type::Object: break;
  }
  throw VbError("An object cannot be kept in a value shared by several server processes");
}

// Holds only a view, so the text must outlive the reader. at_ never passes the end of text_, which
// keeps the subtractions from text_.size() from wrapping.
class ValueReader {
 public:
  explicit ValueReader(std::string_view text) : text_(text) {}

  Variant read() {
    switch (take()) {
      case 'E': return Variant();
      case 'N': return Variant::null();
      case 'T': return Variant(true);
      case 'F': return Variant(false);
      case 'i': return Variant(static_cast<std::int16_t>(number_until(';')));
      case 'l': return Variant(static_cast<std::int32_t>(number_until(';')));
      case 't': return Variant(DateTime::from_seconds(number_until(';')));
      case 'd': {
        std::uint64_t bits = 0;
        for (int k = 0; k < 16; ++k) bits = bits << 4 | nibble(take());
        return Variant(std::bit_cast<double>(bits));
      }
      case 's': {
        const auto size = static_cast<std::size_t>(number_until(':'));
        return Variant(std::string(bytes(size)));
      }
      case 'x': {
        const auto size = static_cast<std::size_t>(number_until(':'));
        std::string text;
        for (std::size_t k = 0; k < size; ++k) {
          // Taken in its own statement because the operands of | have no fixed order of
          // evaluation, and the high digit comes first in the text.
          const unsigned high = nibble(take());
          text += static_cast<char>(high << 4 | nibble(take()));
        }
        return Variant(std::move(text));
      }
      case 'a': {
        const auto count = static_cast<std::size_t>(number_until(':'));
        // Tested before reserve, so a damaged count raises DbError instead of asking for a huge
        // block of memory.
        if (count > text_.size() - at_) fail();  // each element takes a byte at least
        VariantArray elements;
        elements.reserve(count);
        for (std::size_t k = 0; k < count; ++k) elements.push_back(read());
        return Variant(std::move(elements));
      }
      default: fail();
    }
  }

  bool at_end() const { return at_ == text_.size(); }

 private:
  [[noreturn]] static void fail() { throw DbError("a stored session or application value is unreadable"); }

  char take() {
    if (at_ >= text_.size()) fail();
    return text_[at_++];
  }

  std::string_view bytes(std::size_t size) {
    // Compared by subtraction, since at_ + size could overflow for a very large size.
    if (size > text_.size() - at_) fail();
    auto taken = text_.substr(at_, size);
    at_ += size;
    return taken;
  }

  static unsigned nibble(char c) {
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
    fail();
  }

  std::int64_t number_until(char end) {
    const auto stop = text_.find(end, at_);
    if (stop == std::string_view::npos) fail();
    std::int64_t n = 0;
    const auto [ptr, ec] = std::from_chars(text_.data() + at_, text_.data() + stop, n);
    // Refuses an empty number, one out of range and one with other characters before the end mark,
    // such as "12x;". A negative number is fine before ';' but not before ':', where it would turn
    // into an enormous size.
    if (ec != std::errc() || ptr != text_.data() + stop || (end == ':' && n < 0)) fail();
    at_ = stop + 1;
    return n;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

std::string value_text(const Variant& value) {
  std::string out;
  write_value(out, value);
  return out;
}

Variant value_from_text(std::string_view text) {
  ValueReader reader(text);
  Variant value = reader.read();
  // "TT" reads as True with a byte left over, so the whole text is refused.
  if (!reader.at_end()) throw DbError("a stored session or application value is unreadable");
  return value;
}

}  // namespace lanteva::db
