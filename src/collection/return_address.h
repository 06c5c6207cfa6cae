// Where the collection page sends the browser back to after an action: the
// referring page when it is one of this site's and does not repeat the
// action just done, else the item list ("?"). Repeating it would run the
// action again on every reload.
#pragma once

#include "platform/host/request.h"

#include <string>
#include <string_view>

namespace lanteva::collection {

inline constexpr std::string_view item_list_address = "?";

std::string return_address(const host::Request& request, std::string_view current_action);

}  // namespace lanteva::collection
