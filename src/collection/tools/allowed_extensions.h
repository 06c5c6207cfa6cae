// The file extensions a collection item treats as picture files, from its
// "|"-separated list. Only plain tokens of letters and digits count, so the
// list can enter a pattern without changing it; "jpeg" counts wherever
// "jpg" does (and "jpge", an old misspelling of it, is kept harmlessly).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lanteva::collection {

// Lower-case tokens, each once, in list order; an empty list when none is
// valid.
std::vector<std::string> extension_tokens(std::string_view list);

// "(gif|jpg|...)" for a pattern, every token escaped; nothing matches when
// there are no tokens.
std::string extension_alternation(const std::vector<std::string>& tokens);

// Whether the path (before any "?" or "#") ends with "." and one of tokens.
bool has_allowed_extension(std::string_view link, const std::vector<std::string>& tokens);

}  // namespace lanteva::collection
