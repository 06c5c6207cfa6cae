/*
 * Reduces a "|"-separated setting to clean lower-case tokens, which then serve either as a pattern
 * group or for a direct test of a link. Both uses rely on the tokens having passed through
 * extension_tokens.
 */
#include "collection/tools/allowed_extensions.h"

#include "collection/tools/marker_cutting.h"
#include "platform/vb_text.h"

#include <algorithm>

namespace lanteva::collection {

namespace {

constexpr std::size_t kLongestExtension = 8;

bool is_plain_token(std::string_view token) {
  return !token.empty() && token.size() <= kLongestExtension &&
         std::all_of(token.begin(), token.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
}

void add_once(std::vector<std::string>& tokens, const std::string& token) {
  if (std::find(tokens.begin(), tokens.end(), token) == tokens.end()) tokens.push_back(token);
}

}  // namespace

std::vector<std::string> extension_tokens(std::string_view list) {
  std::vector<std::string> tokens;
  for (const std::string& piece : Split(list, "|")) {
    std::string token = LCase(Trim(piece));
    // Only one leading dot is dropped: ".JPG" gives "jpg", while "..jpg" keeps a dot and is
    // refused below.
    if (!token.empty() && token.front() == '.') token.erase(0, 1);
    if (!is_plain_token(token)) continue;
    add_once(tokens, token);
    if (token == "jpg" || token == "jpge") add_once(tokens, "jpeg");
    if (token == "jpeg") add_once(tokens, "jpg");
  }
  return tokens;
}

std::string extension_alternation(const std::vector<std::string>& tokens) {
  // An empty negative lookahead matches nowhere, whereas an empty group "()" would match
  // everywhere.
  if (tokens.empty()) return "(?!)";
  std::string alternation = "(";
  for (const auto& token : tokens) {
    if (alternation.size() > 1) alternation += '|';
    alternation += escape_code(token);
  }
  return alternation + ")";
}

bool has_allowed_extension(std::string_view link, const std::vector<std::string>& tokens) {
  // The query is cut off first, so "a.jpg?v=1.gif" is judged by "jpg".
  const std::string_view path = link.substr(0, link.find_first_of("?#"));
  const auto dot = path.rfind('.');
  if (dot == std::string_view::npos) return false;
  const std::string extension = LCase(path.substr(dot + 1));
  return std::find(tokens.begin(), tokens.end(), extension) != tokens.end();
}

}  // namespace lanteva::collection
