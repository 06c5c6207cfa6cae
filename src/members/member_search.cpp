/*
 * Builds a LIKE pattern that finds the text anywhere: 5%_a becomes %5\%\_a%.
 */
#include "members/member_search.h"

namespace lanteva::members {

std::string contains_pattern(std::string_view text) {
  std::string pattern = "%";
  for (const char c : text) {
    if (c == '%' || c == '_' || c == '\\') pattern += '\\';
    pattern += c;
  }
  return pattern + "%";
}

}  // namespace lanteva::members
