#include "platform/utf8_scan.h"

#include <cstdint>
#include <cstring>

namespace lanteva {

std::size_t ascii_run_end(std::string_view s, std::size_t pos) {
  constexpr std::uint64_t high_bits = 0x8080808080808080u;
  for (std::uint64_t word; pos + sizeof word <= s.size(); pos += sizeof word) {
    std::memcpy(&word, s.data() + pos, sizeof word);
    if ((word & high_bits) != 0) break;
  }
  while (pos < s.size() && static_cast<unsigned char>(s[pos]) < 0x80) ++pos;
  return pos;
}

// The well-formed sequences of the Unicode standard (its table 3-7): the
// lead byte fixes the length and narrows the range of the second byte.
// The three bytes of most Chinese characters are tested first.
bool is_valid_utf8(std::string_view s) {
  const auto byte = [&s](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const auto continues = [](unsigned char b) { return (b & 0xC0) == 0x80; };
  for (std::size_t at = 0; at < s.size();) {
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
      at = ascii_run_end(s, at);
      continue;
    }
    const std::size_t left = s.size() - at;
    if (lead >= 0xE1 && lead <= 0xEF && lead != 0xED) {
      if (left < 3 || !continues(byte(at + 1)) || !continues(byte(at + 2))) return false;
      at += 3;
      continue;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead == 0xE0 || lead == 0xED) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;   // overlong below
      if (lead == 0xED) high = 0x9F;  // surrogates above
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;   // overlong below
      if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF above
    } else {
      return false;
    }
    if (left < length || byte(at + 1) < low || byte(at + 1) > high) return false;
    for (std::size_t i = 2; i < length; ++i) {
      if (!continues(byte(at + i))) return false;
    }
    at += length;
  }
  return true;
}

}  // namespace lanteva
