// The options of a jump pager's menu, one a page: <option value="1">1</option>
// and on. They depend on the page count alone, and the options of fewer
// pages are the first of more, so one text kept for the longest menu asked
// serves every list; its bytes are ASCII, their own GBK.
#pragma once

#include "frame/html.h"

namespace lanteva::frame {

// Writes the options of pages 1 to `pages` (none for 0).
void write_page_options(Html& out, long pages);

}  // namespace lanteva::frame
