/*
 * Maps positions counted in UTF-16 units onto byte offsets in UTF-8 text and back. utf8_char_at
 * decodes one character, and Cursor steps with it while keeping a byte offset and a unit count in
 * pace; Left, Right, Mid, InStr and InStrRev are built on that walk. Trimming, replacing,
 * splitting and case mapping need no positions and work on the bytes directly. Nothing is shared
 * between calls, and text results are new strings.
 */
#include "platform/vb_text.h"

#include "platform/utf8_scan.h"
#include "platform/variant.h"

#include <algorithm>
#include <limits>

namespace lanteva {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// U+4E2D counts 1 and U+1F600 counts 2. U+FFFD counts 1, so each undecodable byte adds one unit.
std::size_t utf16_units(char32_t c) { return c > 0xFFFF ? 2 : 1; }

bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Walks a text character by character, counting UTF-16 units.
struct Cursor {
  std::string_view s;
  std::size_t pos = 0;
  // Invariant: the UTF-16 units of the bytes before pos. Only advance changes the two, and always
  // together.
  std::size_t units = 0;

  bool at_end() const { return pos >= s.size(); }
  // Reads the byte at pos, so at_end must be ruled out first; take_units relies on the order of
  // its && for that.
  std::size_t next_units() const { return utf16_units(utf8_char_at(s, pos).code); }
  // A decoded length is at least 1, even for a bad byte, so loops over advance end.
  void advance() {
    Utf8Char c = utf8_char_at(s, pos);
    pos += c.length;
    units += utf16_units(c.code);
  }
  // Moves to the first character starting at or after unit index `target`.
  // A character whose two units straddle the target is skipped: a half
  // character cannot be held in UTF-8.
  void skip_units(std::size_t target) {
    while (!at_end() && units < target) advance();
  }
  // Moves over characters that lie wholly before unit index `limit`.
  void take_units(std::size_t limit) {
    while (!at_end() && units + next_units() <= limit) advance();
  }
  // Moves to byte `target`; false when it lies inside a character.
  bool seek_byte(std::size_t target) {
    while (pos < target) advance();
    // After an overshoot the cursor stays past the target; it never moves back.
    return pos == target;
  }
};

// Callers compute start - 1 unsigned, which would wrap to the largest value for 0.
void require_position(std::size_t start, const char* function) {
  if (start == 0) {
    throw VbError(std::string("Invalid procedure call or argument: ") + function +
                  " counts positions from 1, not 0");
  }
}

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool ascii_iequal(char a, char b) { return ascii_lower(a) == ascii_lower(b); }

// Replaces the matches that next_match finds (the first at or after a byte
// position, or npos), left to right, resuming after each inserted text.
template <class NextMatch>
std::string replace_with(std::string_view s, std::string_view find, std::string_view with,
                         NextMatch next_match) {
  // An empty text matches everywhere without moving pos, so the loop below would never end.
  if (find.empty()) return std::string(s);
  std::string out;
  out.reserve(s.size());
  std::size_t pos = 0;
  for (std::size_t found = next_match(pos); found != std::string_view::npos;
       found = next_match(pos)) {
    out.append(s.substr(pos, found - pos));
    out.append(with);
    // Resuming behind the match keeps matches apart: "aaa" with "aa" replaced by "b" matches at 0,
    // goes on at 2 and gives "ba".
    pos = found + find.size();
  }
  out.append(s.substr(pos));
  return out;
}

}  // namespace

// The lead byte gives the length and the top bits, and each continuation byte adds six more: E4 B8
// AD goes 0x4, 0x138, 0x4E2D. On failure just one byte is consumed, so the bytes after it are
// still read for themselves.
Utf8Char utf8_char_at(std::string_view s, std::size_t pos) {
  const auto lead = static_cast<unsigned char>(s[pos]);
  if (lead < 0x80) return {lead, 1};
  std::size_t length;
  char32_t code;
  char32_t min;
  // C0 and C1 could only start overlong forms of ASCII, and leads above F4 only codes past
  // 0x10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07, min = 0x10000;
  } else {
    return {kReplacement, 1};
  }
  if (pos + length > s.size()) return {kReplacement, 1};
  for (std::size_t i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(s[pos + i]);
    if (!is_continuation(b)) return {kReplacement, 1};
    code = (code << 6) | (b & 0x3F);
  }
  // min rejects overlong forms: E0 80 80 decodes to 0, below 0x800.
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {kReplacement, 1};
  return {code, length};
}

std::u32string to_u32(std::string_view utf8) {
  std::u32string out;
  // An upper bound, since every character takes at least one byte.
  out.reserve(utf8.size());
  for (std::size_t pos = 0; pos < utf8.size();) {
    Utf8Char c = utf8_char_at(utf8, pos);
    out += c.code;
    pos += c.length;
  }
  return out;
}

std::string to_utf8(char32_t c) {
  // Surrogates and codes past the Unicode range have no UTF-8 form; replacing them first keeps the
  // output valid.
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // 0x4E2D splits into 4, 0x38 and 0x2D, giving E4 B8 AD.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

std::string to_utf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) out += to_utf8(c);
  return out;
}

std::string LTrim(std::string_view s) {
  const std::size_t first = s.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : std::string(s.substr(first));
}

std::string RTrim(std::string_view s) {
  const std::size_t last = s.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string() : std::string(s.substr(0, last + 1));
}

std::string Trim(std::string_view s) {
  const std::size_t first = s.find_first_not_of(' ');
  // Without this, substr would throw for a text of blanks only; past it, the search from the end
  // must succeed.
  if (first == std::string_view::npos) return {};
  return std::string(s.substr(first, s.find_last_not_of(' ') - first + 1));
}

std::size_t Len(std::string_view s) {
  std::size_t units = 0;
  for (std::size_t pos = 0; pos < s.size();) {
    const std::size_t ascii_end = ascii_run_end(s, pos);
    units += ascii_end - pos;
    // The text may end with an ASCII run, and utf8_char_at must not read at s.size().
    if (ascii_end == s.size()) break;
    const Utf8Char c = utf8_char_at(s, ascii_end);
    pos = ascii_end + c.length;
    units += utf16_units(c.code);
  }
  return units;
}

std::string Left(std::string_view s, std::size_t n) {
  Cursor c{s};
  // Left of "a" plus U+1F600 with n = 2 gives "a": the next character would bring the count to 3.
  c.take_units(n);
  return std::string(s.substr(0, c.pos));
}

std::string Right(std::string_view s, std::size_t n) {
  const std::size_t total = Len(s);
  // Also keeps total - n below from wrapping.
  if (n >= total) return std::string(s);
  Cursor c{s};
  c.skip_units(total - n);
  return std::string(s.substr(c.pos));
}

std::string Mid(std::string_view s, std::size_t start) {
  return Mid(s, start, std::numeric_limits<std::size_t>::max());
}

std::string Mid(std::string_view s, std::size_t start, std::size_t n) {
  require_position(start, "Mid");
  Cursor c{s};
  c.skip_units(start - 1);
  const std::size_t begin = c.pos;
  // Keeps the sum below from wrapping: with start 3 and n at the maximum, n is cut by 2 and the
  // limit is exactly the maximum.
  const std::size_t room = std::numeric_limits<std::size_t>::max() - (start - 1);
  // The limit counts from the start of the text, not from begin, so a skipped half still uses up
  // one of the n units. For "a", U+1F600, "b" with start 3 and n 2, begin lies at unit 3, the
  // limit is 4, and the result is "b".
  c.take_units(start - 1 + std::min(n, room));
  return std::string(s.substr(begin, c.pos - begin));
}

std::size_t InStr(std::string_view haystack, std::string_view needle, std::size_t start) {
  require_position(start, "InStr");
  if (haystack.empty()) return 0;
  Cursor c{haystack};
  c.skip_units(start - 1);
  // Comes before the empty needle check, so a start past the end gives 0 for that too.
  if (c.at_end()) return 0;
  if (needle.empty()) return start;
  // Matches are found by bytes, and one that begins inside a character is passed over. They come
  // in ascending order, so one cursor serves them all, and its unit count plus 1 is the answer.
  for (std::size_t found = haystack.find(needle, c.pos); found != std::string_view::npos;
       found = haystack.find(needle, found + 1)) {
    if (c.seek_byte(found)) return c.units + 1;
  }
  return 0;
}

std::size_t InStrRev(std::string_view haystack, std::string_view needle) {
  if (haystack.empty()) return 0;
  if (needle.empty()) return Len(haystack);
  std::size_t found = haystack.rfind(needle);
  while (found != std::string_view::npos) {
    // Matches come from the end backwards and a cursor only moves forward, so each one needs a
    // fresh walk.
    Cursor c{haystack};
    if (c.seek_byte(found)) return c.units + 1;
    // found - 1 would wrap to npos and start the search from the end again.
    if (found == 0) break;
    found = haystack.rfind(needle, found - 1);
  }
  return 0;
}

std::string Replace(std::string_view s, std::string_view find, std::string_view with) {
  return replace_with(s, find, with, [&](std::size_t pos) { return s.find(find, pos); });
}

std::string ReplaceText(std::string_view s, std::string_view find, std::string_view with) {
  return replace_with(s, find, with, [&](std::size_t pos) {
    // Folding ASCII case never changes a length, so replace_with can still step by find.size().
    // Bytes outside ASCII must match exactly.
    const auto it = std::search(s.begin() + pos, s.end(), find.begin(), find.end(), ascii_iequal);
    return it == s.end() ? std::string_view::npos : static_cast<std::size_t>(it - s.begin());
  });
}

std::vector<std::string> Split(std::string_view s, std::string_view separator) {
  std::vector<std::string> pieces;
  if (s.empty()) return pieces;
  // An empty separator would be found at begin again and again without moving it.
  if (separator.empty()) {
    pieces.emplace_back(s);
    return pieces;
  }
  std::size_t begin = 0;
  for (std::size_t found = s.find(separator); found != std::string_view::npos;
       found = s.find(separator, begin)) {
    pieces.emplace_back(s.substr(begin, found - begin));
    begin = found + separator.size();
  }
  // Added even when empty: "a,b," split at "," gives "a", "b" and "".
  pieces.emplace_back(s.substr(begin));
  return pieces;
}

std::string LCase(std::string_view s) {
  std::string out(s);
  // Bytes of multi-byte characters are all 0x80 or above, so ascii_lower leaves them alone.
  std::transform(out.begin(), out.end(), out.begin(), ascii_lower);
  return out;
}

std::string UCase(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), ascii_upper);
  return out;
}

}  // namespace lanteva
