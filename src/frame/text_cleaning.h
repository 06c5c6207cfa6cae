// The cleaning that html applies to a text before it is stored or shown:
// markup characters as references, the words of script tags and of SQL
// statements broken up by one character reference, apostrophes doubled,
// carriage returns as line-break tags.
#pragma once

#include <string>
#include <string_view>

namespace lanteva::frame {

std::string clean_html(std::string_view text);

}  // namespace lanteva::frame
