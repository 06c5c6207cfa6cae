// The footer of the picture galleries: page numbers in groups of ten,
// with first, previous, group, next and last links. The galleries' own
// pager; the other lists use the list footer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lanteva::members {

// The footer row's cells, from inside its first cell: "共 N 页 当前为第 P页"
// then a second, centred cell with the links; nothing when there is one
// page. `address` is the page the links lead to, with "?page=N".
std::string group_pager(std::int32_t pages, std::int32_t page, std::string_view address);

}  // namespace lanteva::members
