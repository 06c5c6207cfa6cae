#include "collection/tools/marker_cutting.h"

#include "platform/regex/regex.h"
#include "platform/utf8_scan.h"
#include "platform/vb_text.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace lanteva::collection {

namespace {

using regex::Case;

constexpr std::string_view kSeparator = "|||";
constexpr std::string_view kSpecial = "~!@#%^&*()-+[]<>./?=|$";

std::string block_pattern(std::string_view start, std::string_view end) {
  return "(" + escape_code(start) + ")(.+?)(" + escape_code(end) + ")";
}

// Bounds within which the pattern surely compiles and its search gives up
// on no limit, so that a plain search finds what it would.
constexpr std::size_t kPlainCodesMax = 1024;
constexpr std::size_t kPlainBlockMax = 64 * 1024;

// The inner text of the first block_pattern match (case respected), found
// without the pattern search in its common case: two codes of plain text
// (a "{" may begin a quantifier) and, between the first start code and the
// first end code a character after it, valid UTF-8 without a line feed.
// Then that end is the lazy ".+?"'s, and no earlier start can match.
// nullopt leaves every other case to the pattern.
std::optional<std::string_view> plain_block(std::string_view text, std::string_view start, std::string_view end) {
  if (start.size() + end.size() > kPlainCodesMax) return std::nullopt;
  if (start.find('{') != std::string_view::npos || end.find('{') != std::string_view::npos) return std::nullopt;
  if (!is_valid_utf8(start) || !is_valid_utf8(end)) return std::nullopt;
  const std::size_t found = text.find(start);
  if (found == std::string_view::npos) return std::nullopt;
  const std::size_t inner = found + start.size();
  // A valid end code never begins inside the first character, so one byte on is enough.
  const std::size_t closing = inner < text.size() ? text.find(end, inner + 1) : std::string_view::npos;
  if (closing == std::string_view::npos || closing - inner > kPlainBlockMax) return std::nullopt;
  const std::string_view block = text.substr(inner, closing - inner);
  if (block.find('\n') != std::string_view::npos || !is_valid_utf8(block)) return std::nullopt;
  return block;
}

}  // namespace

std::string escape_code(std::string_view code) {
  std::string escaped;
  escaped.reserve(code.size() * 2);
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    // "{," is a literal in PCRE2 10.42 but a quantifier from 10.43 on;
    // escaping it keeps such a code literal on either.
    const bool brace_before_comma = c == '{' && i + 1 < code.size() && code[i + 1] == ',';
    if (c == '\\' || kSpecial.find(c) != std::string_view::npos || brace_before_comma) escaped += '\\';
    escaped += c;
  }
  return escaped;
}

std::string find_match(std::string_view text, std::string_view start, std::string_view end) {
  if (start.empty() || end.empty()) return "";
  const auto blocks = regex::find_all(text, block_pattern(start, end), Case::ignored);
  if (blocks.empty()) return "";
  std::vector<std::string> taken_lower;
  std::string joined;
  for (const std::string& block : blocks) {
    std::string lower = LCase(block);
    bool seen = false;
    for (const auto& earlier : taken_lower) seen = seen || earlier == lower;
    if (seen) continue;
    taken_lower.push_back(std::move(lower));
    joined += kSeparator;
    joined += block;
  }
  joined = Replace(Replace(joined, start, ""), end, "");
  const auto first = joined.find(kSeparator);
  if (first != std::string::npos) joined.erase(first, kSeparator.size());
  return joined;
}

std::string cut_fixed(std::string_view text, std::string_view start, std::string_view end) {
  if (start.empty() || end.empty()) return "";
  if (const auto block = plain_block(text, start, end)) return std::string(*block);
  auto pattern = regex::Pattern::compile(block_pattern(start, end), Case::respected);
  if (!pattern) return "";
  const auto match = pattern->first(text);
  // Case is respected, so the match begins and ends with the codes exactly.
  if (!match || match->length < start.size() + end.size()) return "";
  return std::string(text.substr(match->offset + start.size(), match->length - start.size() - end.size()));
}

std::string cut_fixate(std::string_view text, std::string_view start, std::string_view end) {
  if (start.empty() || end.empty()) return "";
  auto pattern = regex::Pattern::compile(block_pattern(start, end), Case::respected);
  if (!pattern) return "";
  const auto match = pattern->first(text);
  if (!match) return "";
  return Trim(text.substr(match->offset, match->length));
}

std::string check_match(std::string_view text, std::string_view start, std::string_view end) {
  if (text.empty()) return "";
  if (start.empty() || end.empty()) return std::string(text);
  return regex::replace_all(Replace(text, "\r\n", ""), block_pattern(start, end), "", Case::ignored);
}

std::string get_array(std::string_view text, std::string_view start_pattern, std::string_view end_pattern,
                      bool keep_start, bool keep_end) {
  constexpr std::string_view kFalse = "$False$";
  constexpr std::string_view kArraySeparator = "$Array$";
  if (text.empty() || start_pattern.empty() || end_pattern.empty() || text == kFalse) return std::string(kFalse);
  const std::string pattern = "( " + std::string(start_pattern) + ").+?(" + std::string(end_pattern) + " )";
  const auto blocks = regex::find_all(text, pattern, Case::ignored);
  if (blocks.empty()) return std::string(kFalse);
  std::string joined;
  for (const auto& block : blocks) {
    joined += kArraySeparator;
    joined += block;
  }
  joined.erase(0, kArraySeparator.size());
  if (!keep_start) joined = regex::replace_all(joined, start_pattern, "", Case::ignored);
  if (!keep_end) joined = regex::replace_all(joined, end_pattern, "", Case::ignored);
  for (std::string_view dropped : {"\"", "'", " ", "(", ")"}) joined = Replace(joined, dropped, "");
  return joined.empty() ? std::string(kFalse) : joined;
}

// The pattern "(\b|\t|\n|\r)" as a filter of bytes: each of the four is a
// character of its own wherever it stands, even among bytes that are not
// valid UTF-8. Eight bytes are tested at a time, since most words of a
// page hold none of them.
std::string replace_trim(std::string_view text) {
  constexpr std::uint64_t ones = 0x0101010101010101u;
  constexpr std::uint64_t high_bits = 0x8080808080808080u;
  std::string out;
  out.reserve(text.size());
  std::size_t kept_from = 0;  // the first byte not yet copied
  for (std::size_t pos = 0; pos < text.size();) {
    std::uint64_t word;
    if (text.size() - pos >= sizeof word) {
      std::memcpy(&word, text.data() + pos, sizeof word);
      // No byte in the word below 0x0E, and '\r' (0x0D) is the largest of the four.
      if (((word - ones * 0x0E) & ~word & high_bits) == 0) {
        pos += sizeof word;
        continue;
      }
    }
    const char c = text[pos];
    if (c == '\b' || c == '\t' || c == '\n' || c == '\r') {
      out.append(text.data() + kept_from, pos - kept_from);
      kept_from = pos + 1;
    }
    ++pos;
  }
  out.append(text.data() + kept_from, text.size() - kept_from);
  return out;
}

std::string replaced_trim(std::string_view text) {
  return regex::replace_all(replace_trim(text), "(<!--(.+?)-->)", "", Case::ignored);
}

std::string check_html(std::string_view text) { return regex::replace_all(text, "<(.[^>]*)>", "", Case::ignored); }

}  // namespace lanteva::collection
