// Record keys typed into a request: ticked boxes, review links, edit pages.
#pragma once

#include "platform/variant.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace lanteva::activities {

// Decimal digits with blanks around them, fitting 32 bits; anything else
// names no row.
std::optional<std::int32_t> parse_record_id(std::string_view text);

// The ticked ids of a list, as a browser sends several boxes of one name:
// joined by ", ". Nothing ticked is the single id 0, which names no row.
// One piece that is not a record id refuses the whole list.
std::optional<std::vector<std::int32_t>> parse_selected_ids(const Variant& value);

}  // namespace lanteva::activities
