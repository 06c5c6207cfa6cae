/*
 * Cleans and rewrites cut article texts by plain replacement and regular expressions, with no
 * parsing of the markup. Each function takes a text and returns a new one, sharing just the
 * constant tables here. Within a function the replacements run one after another on the same
 * string, so their order decides the result.
 */
#include "collection/tools/text_transforms.h"

#include "collection/tools/marker_cutting.h"
#include "platform/regex/regex.h"
#include "platform/variant.h"
#include "platform/vb_text.h"

#include <array>

namespace lanteva::collection {

namespace {

using regex::Case;

// Removes script and iframe alone. The table below has eleven positions, so the twelfth flag is
// not read.
constexpr std::string_view kDefaultFlags = "1|1|0|0|0|0|0|0|0|0|0|0";

// The patterns of each flag position, applied in order.
const std::array<std::vector<std::string_view>, 11> kFlagPatterns = {{
    {R"((<s+cript(.+?)<\/s+cript>))"},
    {R"((<iframe(.+?)<\/iframe>))"},
    {R"((<object(.+?)<\/object>))"},
    {R"((<applet(.+?)<\/applet>))"},
    {R"((<DIV>)|(<DIV(.+?)>))", R"((<\/DIV>))"},
    {R"((<FONT>)|(<FONT(.+?)>))", R"((<\/FONT>))"},
    {R"((<SPAN>)|(<SPAN(.+?)>))", R"((<\/SPAN>))"},
    {R"((<A>)|(<A(.+?)>))", R"((<\/A>))"},
    {R"((<IMG(.+?)>))"},
    {R"((<FORM>)|(<FORM(.+?)>))", R"((<\/FORM>))"},
    {R"(<(.[^>]*)>)"},
}};

// A number other than 1 is the one way to switch a position off.
bool flag_set(const std::vector<std::string>& flags, std::size_t position) {
  if (position >= flags.size()) return true;
  const auto value = TryCInt(Variant(flags[position]));
  return !value || *value == 1;
}

}  // namespace

std::string html2ubb(std::string_view content, std::string_view flag_text) {
  if (content.empty()) return "";
  // Eleven one-digit flags with ten bars make 21 characters; a shorter text is replaced whole by
  // the default.
  const auto flags = Split(Len(flag_text) < 21 ? kDefaultFlags : flag_text, "|");
  std::string text(content);
  for (std::size_t position = 0; position < kFlagPatterns.size(); ++position) {
    // The every-tag pattern stands last, since stripping the tags first would leave the script
    // patterns nothing to match and the script's text in the article.
    if (!flag_set(flags, position)) continue;
    for (std::string_view pattern : kFlagPatterns[position]) text = regex::replace_all(text, pattern, "", Case::ignored);
  }
  text = replace_trim(text);
  text = regex::replace_all(text, "(<!--(.+?)-->)", "", Case::ignored);
  text = regex::replace_all(text, "(<TBODY>)", "", Case::ignored);
  text = regex::replace_all(text, R"((<\/TBODY>))", "", Case::ignored);
  text = regex::replace_all(text, "<%", "&lt;%", Case::ignored);
  // Works on the previous line's result: "<%>" becomes "&lt;%>" and then "&lt;%&gt;".
  return regex::replace_all(text, "%>", "%&gt;", Case::ignored);
}

std::string replace_class(std::string_view text, std::string_view rules) {
  if (Len(rules) < 3) return Trim(text);
  std::string result = Trim(text);
  if (result.empty()) return "";
  for (const std::string& rule : Split(rules, "$$$")) {
    if (Len(rule) <= 2 || rule.find('|') == std::string::npos) continue;
    const auto halves = Split(rule, "|");
    // An empty find text is skipped. The bar test above guarantees halves[1]; in "a|b|c" the third
    // piece is ignored.
    if (halves[0].empty()) continue;
    result = Replace(result, halves[0], halves[1]);
  }
  return result;
}

std::string format_str(std::string_view text) {
  if (text.empty()) return "";
  std::string out = Replace(Replace(text, "'", "&#39;"), "\"", "&quot;");
  for (std::string_view dropped : {"\r", "\n", "\t"}) out = Replace(out, dropped, "");
  out = Replace(Replace(out, ">", "&gt;"), "<", "&lt;");
  return Trim(Replace(out, "%", "\uFF05"));
}

std::string key_word(std::string_view title, long slice) {
  if (title.empty()) return "标题空";
  std::string cleaned(title);
  for (std::string_view dropped : {" ", "\t", "&nbsp;", " ", "(", ")", "<", ">", "\"", "?", "*", "|", ",", ".", "/",
                                   "\\", "-", "@", "#", "$", "%", "&", "+", ":", "\uFF1A", "\u2018", "\u201C",
                                   "\u201D"}) {
    cleaned = Replace(cleaned, dropped, "");
  }
  std::string words;
  const std::size_t length = Len(cleaned);
  const std::size_t count = slice > 0 ? static_cast<std::size_t>(slice) : 0;
  // "ab cd" with slice 2 is cleaned to "abcd" and gives "|ab|bc|cd|d|": the last slices run short.
  for (std::size_t i = 1; i <= length; ++i) words += "|" + Mid(cleaned, i, count);
  // Leaves room for the closing bar, and may cut a slice in the middle.
  if (Len(words) >= 254) words = Left(words, 254);
  return words + "|";
}

}  // namespace lanteva::collection
