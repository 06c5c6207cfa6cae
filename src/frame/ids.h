// The one reading of a record key typed into a request: decimal digits
// that fit 32 bits. Anything else names no row, so a page can refuse it
// plainly instead of letting the database guess.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace lanteva::frame {

std::optional<std::int32_t> parse_id(std::string_view text);

// The ticked ids of a list, as a browser sends several boxes of one name:
// their values joined by ", ". Each piece is an id with blanks around it;
// nothing ticked is no id, and one piece that is no id refuses them all.
std::optional<std::vector<std::int32_t>> parse_ticked_ids(std::string_view text);

}  // namespace lanteva::frame
