// The browser pager's call that ShowListPage writes, for code that holds
// the response but not the component.
#pragma once

#include "platform/variant.h"

#include <string>
#include <string_view>

namespace lanteva::frame {

// The call of the pager in inc/showpage.js. The numbers must be numbers
// (VbError otherwise); the two texts go into script strings, escaped only
// where they could end the string or the script.
std::string list_pager_script(const Variant& page, const Variant& pages, const Variant& records,
                              const Variant& per_page, std::string_view link, std::string_view list_name);

}  // namespace lanteva::frame
