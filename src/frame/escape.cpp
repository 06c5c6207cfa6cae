/*
 * Escapes text for script strings in one pass over its UTF-8 bytes. Both public functions share
 * that pass and differ only in whether > and & are escaped too; other bytes, including the rest of
 * multi-byte characters, are copied as they are.
 */
#include "frame/escape.h"

namespace lanteva::frame {

namespace {

constexpr std::string_view line_separator = "\xE2\x80\xA8";       // U+2028
constexpr std::string_view paragraph_separator = "\xE2\x80\xA9";  // U+2029

std::string escape_script_string(std::string_view text, bool markup_characters_too) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size(); ++pos) {
    const std::string_view rest = text.substr(pos);
    if (rest.starts_with(line_separator)) {
      out += "\\u2028";
      // Skips all but one of the separator's three bytes, as the loop's own step takes the last:
      // from 5 to 7 here, then on to 8.
      pos += line_separator.size() - 1;
      continue;
    }
    if (rest.starts_with(paragraph_separator)) {
      out += "\\u2029";
      pos += paragraph_separator.size() - 1;
      continue;
    }
    const char c = text[pos];
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\'': out += "\\'"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '<': out += "\\x3C"; break;
      case '>': out += markup_characters_too ? "\\x3E" : ">"; break;
      case '&': out += markup_characters_too ? "\\x26" : "&"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

std::string js_string_escape(std::string_view text) { return escape_script_string(text, true); }

std::string script_block_string_escape(std::string_view text) {
  return escape_script_string(text, false);
}

}  // namespace lanteva::frame
