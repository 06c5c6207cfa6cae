// The tokens of one statement of the script language: numbers, strings,
// names, operators and the statement separators (":" and line breaks).
#pragma once

#include "platform/variant.h"

#include <string>
#include <string_view>
#include <vector>

namespace lanteva::script {

struct Token {
  enum class Kind { number, text, name, symbol, separator, end };
  Kind kind;
  std::string spelling;  // names as written, symbols ("<=", "&", "("), text without its quotes
  Variant number;        // the literal's value, for numbers

  bool is_symbol(std::string_view s) const { return kind == Kind::symbol && spelling == s; }
  // Names and keywords match without regard to case, as the language does.
  bool is_name(std::string_view s) const;
};

// The tokens ending with one of kind end. Raises ScriptError for a character
// the language has no use for, or a string or number that is not closed.
std::vector<Token> tokenize(std::string_view statement);

bool same_name(std::string_view a, std::string_view b);

}  // namespace lanteva::script
