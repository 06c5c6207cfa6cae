// The value check the collection's handlers call without the component.
#pragma once

#include <string>
#include <string_view>

namespace lanteva::collection {

// CheckNostr: a cut title, author or source without what would break a
// stored row, a script string or a LIKE pattern, trimmed.
std::string check_nostr(std::string_view cut);

}  // namespace lanteva::collection
