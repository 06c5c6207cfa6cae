#include "frame/md5.h"

#include "frame/setup.h"
#include "platform/gbk.h"
#include "platform/vb_text.h"

#include <array>
#include <bit>
#include <cstdint>
#include <vector>

namespace lanteva::frame {

namespace {

// A character's code as the host's Asc sees one UTF-16 unit: the single byte,
// or the double-byte code read as a signed 16-bit number and widened with its
// sign, so bits 16 to 31 are ones. A character outside code page 936, and each
// half of a character outside the BMP, counts as "?", the code page's
// replacement.
std::vector<std::uint32_t> character_codes(std::string_view text) {
  constexpr std::uint32_t replacement = '?';
  std::vector<std::uint32_t> codes;
  for (char32_t c : to_u32(text)) {
    if (c > 0xFFFF) {
      codes.insert(codes.end(), 2, replacement);
      continue;
    }
    const auto code = cp936_code(c);
    if (!code) {
      codes.push_back(replacement);
    } else if (*code < 0x100) {
      codes.push_back(*code);
    } else {
      codes.push_back(0xFFFF0000u | *code);
    }
  }
  return codes;
}

// The message words: each code OR-ed in at its own byte position (its high
// bits spill over the rest of the word and fall off its top), the end marker
// after the last character, and the length in bits counting characters.
std::vector<std::uint32_t> message_words(const std::vector<std::uint32_t>& codes) {
  const std::uint64_t n = codes.size();
  std::vector<std::uint32_t> words(16 * ((n + 8) / 64 + 1), 0);
  for (std::uint64_t i = 0; i < n; ++i) {
    words[i / 4] |= codes[i] << (8 * (i % 4));
  }
  words[n / 4] |= std::uint32_t{0x80} << (8 * (n % 4));
  words[words.size() - 2] = static_cast<std::uint32_t>(n * 8);
  words[words.size() - 1] = static_cast<std::uint32_t>(n >> 29);
  return words;
}

constexpr std::array<std::uint32_t, 64> additive_constants = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

constexpr std::array<int, 16> shift_amounts = {7, 12, 17, 22, 5, 9, 14, 20, 4, 11, 16, 23, 6, 10, 15, 21};

// RFC 1321's four rounds over one block of sixteen words.
void compress(std::array<std::uint32_t, 4>& state, const std::uint32_t* block) {
  std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  for (int step = 0; step < 64; ++step) {
    const int round = step / 16;
    std::uint32_t mixed;
    int word;
    switch (round) {
      case 0: mixed = (b & c) | (~b & d); word = step; break;
      case 1: mixed = (b & d) | (c & ~d); word = (5 * step + 1) % 16; break;
      case 2: mixed = b ^ c ^ d; word = (3 * step + 5) % 16; break;
      default: mixed = c ^ (b | ~d); word = (7 * step) % 16; break;
    }
    const std::uint32_t sum = a + mixed + block[word] + additive_constants[step];
    a = d;
    d = c;
    c = b;
    b = b + std::rotl(sum, shift_amounts[round * 4 + step % 4]);
  }
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
}

}  // namespace

std::string md5_digest(std::string_view text) {
  const std::vector<std::uint32_t> words = message_words(character_codes(text));
  std::array<std::uint32_t, 4> state = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  for (std::size_t block = 0; block < words.size(); block += 16) compress(state, &words[block]);

  constexpr char hex_digits[] = "0123456789abcdef";
  std::string digest;
  for (std::uint32_t word : state) {
    for (int byte = 0; byte < 4; ++byte) {  // lowest byte first
      const unsigned value = (word >> (8 * byte)) & 0xFF;
      digest += hex_digits[value >> 4];
      digest += hex_digits[value & 0xF];
    }
  }
  return digest;
}

}  // namespace lanteva::frame

namespace lanteva {

// Empty digests as the empty text, a number as its text.
Variant setup::MD5(Variant& sMessage) { return Variant(frame::md5_digest(text_of(sMessage))); }

}  // namespace lanteva
