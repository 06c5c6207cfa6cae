// Host collections compare their keys as the language does: ASCII letters
// without regard to case, every other byte exactly.
#pragma once

#include <algorithm>
#include <string_view>

namespace lanteva::host {

inline char fold_ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

inline bool same_key(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return fold_ascii(x) == fold_ascii(y); });
}

}  // namespace lanteva::host
