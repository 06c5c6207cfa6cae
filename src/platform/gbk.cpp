#include "platform/gbk.h"

#include "platform/iconv_converter.h"
#include "platform/vb_text.h"

#include <algorithm>


namespace lanteva {

namespace {

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";
constexpr std::string_view kEuroUtf8 = "\xE2\x82\xAC";

IconvConverter& gb18030_decoder() {
  thread_local IconvConverter converter("UTF-8", "GB18030");
  return converter;
}

IconvConverter& gbk_encoder() {
  thread_local IconvConverter converter("GBK", "UTF-8");
  return converter;
}

bool is_ascii(std::string_view s) {
  for (char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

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

std::string encode_gbk(std::string_view utf8) {
  if (is_ascii(utf8)) return std::string(utf8);
  std::string out;
  out.reserve(utf8.size());
  IconvConverter& encoder = gbk_encoder();
  auto is_high = [&](std::size_t at) { return static_cast<unsigned char>(utf8[at]) >= 0x80; };
  for (std::size_t pos = 0; pos < utf8.size();) {
    // ASCII is the same bytes in GBK: copied; only the runs between go
    // through iconv, which costs far more a byte.
    std::size_t end = pos;
    while (end < utf8.size() && !is_high(end)) ++end;
    out.append(utf8, pos, end - pos);
    pos = end;
    while (end < utf8.size() && is_high(end)) ++end;
    const std::string_view run = utf8.substr(pos, end - pos);
    for (std::size_t at = 0; at < run.size();) {
      at += encoder.convert(run.substr(at), out);
      if (at < run.size()) {
        const Utf8Char c = utf8_char_at(run, at);
        out += "&#" + std::to_string(static_cast<unsigned long>(c.code)) + ";";
        at += std::max<std::size_t>(c.length, 1);
      }
    }
    pos = end;
  }
  return out;
}

EncodedText::EncodedText(std::string utf8) : utf8_(std::move(utf8)), gbk_(encode_gbk(utf8_)) {}

std::optional<unsigned> cp936_code(char32_t c) {
  if (c < 0x80) return static_cast<unsigned>(c);
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  const std::string utf8 = to_utf8(c);
  std::string bytes;
  if (gbk_encoder().convert(utf8, bytes) != utf8.size()) return std::nullopt;
  unsigned code = 0;
  for (char b : bytes) code = (code << 8) | static_cast<unsigned char>(b);
  return code;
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
  static constexpr char kHex[] = "0123456789ABCDEF";
  const std::string bytes = encode_gbk(utf8);
  std::string out;
  out.reserve(bytes.size() * 3);
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (is_unreserved(b)) {
      out += c;
    } else if (b == ' ') {
      out += '+';
    } else {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 0x0F];
    }
  }
  return out;
}

}  // namespace lanteva
