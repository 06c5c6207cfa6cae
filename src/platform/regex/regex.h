// Regular expressions as the collection's patterns expect them: PCRE2 on
// UTF-8 text, "." skipping only a line feed, \s \w \d ASCII only, and a
// search that hits a match, depth or heap limit counting as no match, so a
// hostile page cannot stall a request.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lanteva::regex {

struct Match {
  std::size_t offset = 0;  // bytes into the subject
  std::size_t length = 0;  // bytes
};

enum class Case { respected, ignored };

class Pattern {
 public:
  // nullopt when PCRE2 cannot compile the pattern.
  static std::optional<Pattern> compile(std::string_view pattern, Case letter_case);

  std::optional<Match> first(std::string_view subject) const;
  // Left to right, each search resuming at the end of the previous match;
  // an empty match moves on by one character.
  std::vector<Match> all(std::string_view subject) const;
  // Every match replaced by `literal` (no group references).
  std::string replace_all(std::string_view subject, std::string_view literal) const;

  struct Compiled;

 private:
  explicit Pattern(std::shared_ptr<const Compiled> compiled) : compiled_(std::move(compiled)) {}
  std::shared_ptr<const Compiled> compiled_;
};

// The text of each match, in order.
std::vector<std::string> texts_of(std::string_view subject, const std::vector<Match>& matches);

// Shorthands for a pattern used once; an invalid pattern matches nothing
// and replaces nothing.
std::vector<std::string> find_all(std::string_view subject, std::string_view pattern, Case letter_case);
std::string replace_all(std::string_view subject, std::string_view pattern, std::string_view literal,
                        Case letter_case);

}  // namespace lanteva::regex
