// A hash of statement texts that finds a std::string key by a
// std::string_view, without a copy of the text for every look-up.
#pragma once

#include <functional>
#include <string_view>

namespace lanteva::db {

struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

}  // namespace lanteva::db
