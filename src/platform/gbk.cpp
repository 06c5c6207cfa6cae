#include "platform/gbk.h"

#include "platform/iconv_converter.h"
#include "platform/utf8_scan.h"
#include "platform/vb_text.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <iterator>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lanteva {

namespace {

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";
constexpr std::string_view kEuroUtf8 = "\xE2\x82\xAC";

IconvConverter& gb18030_decoder() {
  thread_local IconvConverter converter("UTF-8", "GB18030");
  return converter;
}

bool is_ascii(std::string_view s) { return ascii_run_end(s, 0) == s.size(); }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool is_unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.' || c == '~';
}

IconvConverter& gbk_encoder() {
  thread_local IconvConverter converter("GBK", "UTF-8");
  return converter;
}

// What iconv makes of one character: its GBK code (a value below 0x100 is
// one byte), no_code when GBK has none, or no_bytes for a character it drops
// (the language tags U+E0000..U+E007F). No GBK lead byte is 0xFF.
constexpr std::uint16_t no_code = 0xFFFF;
constexpr std::uint16_t no_bytes = 0xFF00;

std::uint16_t iconv_gbk_code(char32_t c) {
  const std::string utf8 = to_utf8(c);
  std::string bytes;
  if (gbk_encoder().convert(utf8, bytes) != utf8.size() || bytes.size() > 2) return no_code;
  if (bytes.empty()) return no_bytes;
  std::uint16_t code = 0;
  for (char b : bytes) code = static_cast<std::uint16_t>(code << 8 | static_cast<unsigned char>(b));
  return code;
}

// The answers for the BMP, asked once per character and process: a lookup
// costs a fraction of an iconv call, and every page's text is encoded.
// 0 is not asked yet.
std::atomic<std::uint16_t> bmp_gbk_codes[0x10000];

std::uint16_t gbk_code(char32_t c) {
  if (c >= std::size(bmp_gbk_codes)) return iconv_gbk_code(c);
  std::uint16_t code = bmp_gbk_codes[c].load(std::memory_order_relaxed);
  if (code == 0) {
    code = iconv_gbk_code(c);
    bmp_gbk_codes[c].store(code, std::memory_order_relaxed);
  }
  return code;
}

constexpr std::uint64_t high_bits = 0x8080808080808080ULL;

// The ASCII bytes of a word before its first byte at or above 0x80 (the
// word has one), as they lie in memory.
std::size_t ascii_bytes_of(std::uint64_t high) {
  if constexpr (std::endian::native == std::endian::little) return static_cast<std::size_t>(std::countr_zero(high) / 8);
  return static_cast<std::size_t>(std::countl_zero(high) / 8);
}

// The character at pos. Those of three bytes led by E1..EC or EE..EF (the
// Chinese ones among them) can be neither overlong nor surrogates, so two
// continuation bytes make them whole; every other sequence, ill-formed ones
// too, is read by utf8_char_at.
Utf8Char char_at(std::string_view s, std::size_t pos) {
  const auto lead = static_cast<unsigned char>(s[pos]);
  if (lead >= 0xE1 && lead <= 0xEF && lead != 0xED && pos + 2 < s.size()) {
    const auto second = static_cast<unsigned char>(s[pos + 1]);
    const auto third = static_cast<unsigned char>(s[pos + 2]);
    if ((second & 0xC0) == 0x80 && (third & 0xC0) == 0x80) {
      return {static_cast<char32_t>((lead & 0x0F) << 12 | (second & 0x3F) << 6 | (third & 0x3F)), 3};
    }
  }
  return utf8_char_at(s, pos);
}

// "&#128512;": at most 10 bytes for a code point.
std::size_t write_character_reference(char* to, char32_t code) {
  to[0] = '&';
  to[1] = '#';
  char* end = std::to_chars(to + 2, to + 9, static_cast<unsigned long>(code)).ptr;
  *end++ = ';';
  return static_cast<std::size_t>(end - to);
}

}  // namespace

std::string decode_gbk(std::string_view bytes) {
  if (is_ascii(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  IconvConverter& decoder = gb18030_decoder();
  for (std::size_t pos = 0; pos < bytes.size();) {
    pos += decoder.convert(bytes.substr(pos), out);
    if (pos < bytes.size()) {
      // Code page 936 has the euro sign at 0x80, where GB18030 has nothing;
      // GBK pages (ours too) send it so. Only the bad lead byte is dropped:
      // what follows may be a character.
      out += bytes[pos] == '\x80' ? kEuroUtf8 : kReplacementUtf8;
      ++pos;
    }
  }
  return out;
}

// Written through a pointer into room made at once, not a byte at a time:
// a page's text is a few kilobytes. GBK never takes more bytes than UTF-8,
// but for a character reference; the room then doubles, so text made of
// such characters still costs its length, not its length squared.
void append_gbk(std::string& out, std::string_view utf8) {
  std::size_t at = out.size();
  out.resize(at + utf8.size());
  // The room's place and size held here: a byte stored through the room
  // might, as far as the compiler knows, change the string itself, which
  // would then be read again after every store.
  char* room = out.data();
  std::size_t room_size = out.size();
  for (std::size_t pos = 0; pos < utf8.size();) {
    if (static_cast<unsigned char>(utf8[pos]) < 0x80) {
      // ASCII is the same bytes in GBK: copied a block at a time, the block
      // stored whole before it is tested (the room holds it; what follows
      // its ASCII bytes is written over), since runs are a few dozen bytes.
      // The page's own markup is most of its bytes.
#if defined(__SSE2__)
      while (pos + 16 <= utf8.size() && at + 16 <= room_size) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(utf8.data() + pos));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(room + at), block);
        if (const auto high = static_cast<unsigned>(_mm_movemask_epi8(block)); high != 0) {
          const auto ascii = static_cast<std::size_t>(std::countr_zero(high));
          pos += ascii;
          at += ascii;
          break;
        }
        pos += 16;
        at += 16;
      }
#endif
      while (pos + 8 <= utf8.size() && at + 8 <= room_size) {
        std::uint64_t word;
        std::memcpy(&word, utf8.data() + pos, 8);
        std::memcpy(room + at, &word, 8);
        if (const std::uint64_t high = word & high_bits; high != 0) {
          const std::size_t ascii = ascii_bytes_of(high);
          pos += ascii;
          at += ascii;
          break;
        }
        pos += 8;
        at += 8;
      }
      while (pos < utf8.size() && static_cast<unsigned char>(utf8[pos]) < 0x80) room[at++] = utf8[pos++];
      continue;
    }
    // A run of Chinese text: characters of three bytes whose two-byte code
    // was asked before, each written without the general case's tests (a
    // page's Chinese is a tenth of its characters and was half the cost).
    while (pos + 4 <= utf8.size()) {
      std::uint32_t bytes;
      std::memcpy(&bytes, utf8.data() + pos, 4);
      if constexpr (std::endian::native == std::endian::big) bytes = __builtin_bswap32(bytes);
      // A lead byte E0..EF and two continuation bytes, the lowest byte first.
      if ((bytes & 0xC0C0F0) != 0x8080E0) break;
      const auto c = static_cast<char32_t>((bytes & 0x0F) << 12 | (bytes >> 8 & 0x3F) << 6 | (bytes >> 16 & 0x3F));
      if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF)) break;  // overlong, or a surrogate
      const std::uint16_t code = bmp_gbk_codes[c].load(std::memory_order_relaxed);
      if (code < 0x100 || code >= no_bytes) break;  // not asked yet, one byte, or none
      room[at] = static_cast<char>(code >> 8);
      room[at + 1] = static_cast<char>(code & 0xff);
      at += 2;
      pos += 3;
    }
    if (pos == utf8.size() || static_cast<unsigned char>(utf8[pos]) < 0x80) continue;
    const Utf8Char c = char_at(utf8, pos);
    pos += c.length;
    const std::uint16_t code = gbk_code(c.code);
    if (code == no_bytes) continue;
    if (code == no_code) {
      constexpr std::size_t longest_reference = 10;
      if (const std::size_t needed = at + longest_reference + (utf8.size() - pos); needed > room_size) {
        out.resize(std::max(needed, 2 * room_size));
        room = out.data();
        room_size = out.size();
      }
      at += write_character_reference(room + at, c.code);
    } else if (code < 0x100) {
      room[at++] = static_cast<char>(code);
    } else {
      room[at++] = static_cast<char>(code >> 8);
      room[at++] = static_cast<char>(code & 0xff);
    }
  }
  out.resize(at);
}

std::string encode_gbk(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  append_gbk(out, utf8);
  return out;
}

EncodedText::EncodedText(std::string utf8) : utf8_(std::move(utf8)), gbk_(encode_gbk(utf8_)) {}

std::optional<unsigned> cp936_code(char32_t c) {
  if (c < 0x80) return static_cast<unsigned>(c);
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  const std::uint16_t code = gbk_code(c);
  if (code == no_code) return std::nullopt;
  return code == no_bytes ? 0 : code;
}

std::string percent_decode_gbk(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      bytes += ' ';
    } else if (c == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
               hex_value(text[i + 2]) >= 0) {
      bytes += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
      i += 2;
    } else {
      bytes += c;
    }
  }
  return decode_gbk(bytes);
}

std::string percent_encode_gbk(std::string_view utf8) {
  std::string room;
  return std::string(percent_encode_gbk(utf8, room));
}

std::string_view percent_encode_gbk(std::string_view utf8, std::string& out) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // Most values in links are ids and plain names: nothing to encode.
  if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return is_unreserved(static_cast<unsigned char>(c)); })) {
    return utf8;
  }
  // ASCII is its own GBK; written through a pointer into room made at once,
  // since a list's links carry a few such values a row.
  std::string encoded;
  const std::string_view bytes = is_ascii(utf8) ? utf8 : std::string_view(encoded = encode_gbk(utf8));
  out.resize(bytes.size() * 3);
  char* to = out.data();
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (is_unreserved(b)) {
      *to++ = c;
    } else if (b == ' ') {
      *to++ = '+';
    } else {
      *to++ = '%';
      *to++ = kHex[b >> 4];
      *to++ = kHex[b & 0x0F];
    }
  }
  out.resize(static_cast<std::size_t>(to - out.data()));
  return out;
}

}  // namespace lanteva
