// The fixed provinces of the region menus. Provinces have no rows of their
// own: a city entry of j_addr names its province by one of these texts.
#pragma once

#include <array>
#include <string_view>

namespace lanteva::dictionaries {

// In menu order.
extern const std::array<std::string_view, 34> ProvinceList;

}  // namespace lanteva::dictionaries
