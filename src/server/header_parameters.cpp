/*
 * Takes header values apart and compares their pieces without regard to ASCII case. Splitting and
 * trimming return views into the caller's text, which must outlive them; the parameter and main
 * values are returned as copies.
 */
#include "server/header_parameters.h"

#include "platform/host/key_compare.h"

#include <vector>

namespace lanteva::server {

namespace {

// Splits at ";" outside double quotes.
std::vector<std::string_view> split_parameters(std::string_view value) {
  std::vector<std::string_view> pieces;
  bool quoted = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '"') quoted = !quoted;
    // Skips the escaped character, so that \" inside quotes neither closes them nor exposes a
    // later semicolon.
    if (value[i] == '\\' && quoted) ++i;
    else if (value[i] == ';' && !quoted) {
      pieces.push_back(value.substr(start, i - start));
      start = i + 1;
    }
  }
  // The rest is always added, so there is at least one piece, even for an empty value.
  pieces.push_back(value.substr(start));
  return pieces;
}

}  // namespace

std::string_view trim_blanks(std::string_view text) {
  auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

std::string header_safe(std::string_view value) {
  std::string safe(value);
  for (char& c : safe) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return safe;
}

bool equals_nocase(std::string_view a, std::string_view b) { return host::same_key(a, b); }

bool starts_with_nocase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && host::same_key(text.substr(0, prefix.size()), prefix);
}

std::string header_main_value(std::string_view value) {
  std::string main(trim_blanks(value.substr(0, value.find(';'))));
  for (char& c : main) c = host::fold_ascii(c);
  return main;
}

std::optional<std::string> header_parameter(std::string_view value, std::string_view name) {
  auto pieces = split_parameters(value);
  // Piece 0 is the main value. The first parameter with a matching name wins.
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    auto piece = trim_blanks(pieces[i]);
    auto equals = piece.find('=');
    if (equals == std::string_view::npos || !equals_nocase(trim_blanks(piece.substr(0, equals)), name)) continue;
    auto raw = trim_blanks(piece.substr(equals + 1));
    if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"') {
      std::string unquoted;
      for (std::size_t k = 1; k + 1 < raw.size(); ++k) {
        // Turns "a\"b" into a"b. The bound keeps a backslash right before the closing quote as
        // itself instead of stepping onto that quote.
        if (raw[k] == '\\' && k + 2 < raw.size()) ++k;
        unquoted += raw[k];
      }
      return unquoted;
    }
    return std::string(raw);
  }
  return std::nullopt;
}

}  // namespace lanteva::server
