// The one reading of a record key typed into a request: decimal digits
// that fit 32 bits. Anything else names no row, so a page can refuse it
// plainly instead of letting the database guess.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace lanteva::frame {

std::optional<std::int32_t> parse_id(std::string_view text);

}  // namespace lanteva::frame
