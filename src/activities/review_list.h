// What the three review lists (offers, consultations, replies) share: their
// head, the page they show, the state label, the bulk-delete row and the
// select-all script.
#pragma once

#include "platform/variant.h"

#include <cstdint>
#include <string>

namespace lanteva::activities {

inline constexpr std::int32_t review_page_size = 20;

// From <html> to the opened body: GB2312, an empty title, the Netscape 4
// resize reload, STYLE1 to STYLE3 and the back-office stylesheet.
std::string review_list_head();

// The request's page as a 16-bit whole number, rounded half to even; an
// absent key is 0. Anything else is a fault of the address, reported as such.
std::int16_t requested_review_page(const Variant& page);

// The page whose rows a list of `total` (> 0) rows shows: below 1 is 1, past
// the end is the last page, and one page past an exact multiple of 20 is
// page 1 (40 rows: page 3 shows page 1, page 4 shows page 2).
std::int32_t shown_review_page(std::int32_t requested, std::int64_t total);

// "通过" in blue for a state of 1, "失败" in red for anything else.
std::string review_state_label(const Variant& state);

// The form's last row across `columns` cells: "删除所选", "全选" and the
// select-all box that runs mm().
std::string bulk_delete_row(int columns);

// mm(): clears every box when the first row's box is ticked, else ticks them all.
std::string select_all_script();

}  // namespace lanteva::activities
