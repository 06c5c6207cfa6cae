/*
 * Splits a request target at its first "?" and decodes the path part only. Percent escapes become
 * bytes before the GBK decoding, because one GBK character can be sent as two escapes. The query
 * is passed on undecoded.
 */
#include "server/request_target.h"

#include "platform/gbk.h"

namespace lanteva::server {

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// %XX to bytes; "+" stays "+" (it means a blank only in query and form text).
std::string percent_decode_bytes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A "%" without two hex digits after it is kept as it stands: "%4" and "%zz" come out
    // unchanged, while "%41" gives 4 * 16 + 1 = 65, "A".
    if (text[i] == '%' && i + 2 < text.size()) {
      int high = hex_value(text[i + 1]);
      int low = hex_value(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace

std::optional<RequestTarget> split_target(std::string_view target) {
  if (target.empty() || target.front() != '/') return std::nullopt;
  RequestTarget split;
  auto question = target.find('?');
  // Without a "?" the position is npos, and substr then takes the whole target.
  split.raw_path = std::string(target.substr(0, question));
  if (question != std::string_view::npos) split.query = std::string(target.substr(question + 1));
  std::string bytes = percent_decode_bytes(split.raw_path);
  if (bytes.find('\0') != std::string::npos) return std::nullopt;
  split.path = decode_gbk(bytes);
  return split;
}

}  // namespace lanteva::server
