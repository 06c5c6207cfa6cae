// The date of an article from the date text cut out of its page.
#pragma once

#include "platform/date_time.h"

#include <string_view>

namespace lanteva::collection {

// Accepts a year-first date ("2009-5-14", "2009/05/14", "2009.5.14",
// "2009年5月14日") with an optional time ("8:30", "08:30:00",
// "8时30分[5秒]", with AM/PM or 上午/下午 before or after it); two-digit
// years are 1930 to 2029. A date alone in under 11 characters takes the
// current time of day; anything else that is no date gives Now().
DateTime formatime(std::string_view text);

}  // namespace lanteva::collection
