// The LIKE pattern of a "contains" search: the typed %, _ and backslash
// are plain characters (the statement says ESCAPE with a backslash).
#pragma once

#include <string>
#include <string_view>

namespace lanteva::members {

std::string contains_pattern(std::string_view text);

}  // namespace lanteva::members
