// The ticked boxes of a review list.
#pragma once

#include "platform/variant.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace lanteva::activities {

// The ticked ids as frame::parse_ticked_ids reads them, but nothing ticked
// is the single id 0, which names no row.
std::optional<std::vector<std::int32_t>> parse_selected_ids(const Variant& value);

}  // namespace lanteva::activities
