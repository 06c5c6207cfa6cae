// The list footer under the paged lists of the back office: the record
// count and page size, a refresh link, the four Webdings glyphs (first,
// previous, next, last) and a window of page numbers. Each list gives its
// own address, page key, filter keys (with "action" where it has one) in the
// order its links carry them, page size and window.
//
// Example, the city view of the dictionary page:
//   frame::ListPager pager{.address = "admin_ctiy.asp",
//                          .link_keys = {{"sheng", province}, {"action", "ctiy"}}};
//   response.Write(pager.footer(record_count, page));
// gives links "admin_ctiy.asp?page=N&amp;sheng=%C9%CF%BA%A3&amp;action=ctiy".
#pragma once

#include "platform/variant.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lanteva::frame {

// A key that every footer link repeats after the page key.
struct LinkKey {
  std::string name;
  std::string value;  // as the list holds it; the link carries it GBK percent-encoded
};

struct ListPager {
  // What the links lead to: a page name ("admin_ctiy.asp", "zcls.asp"), or
  // "" for the page itself ("?page=N").
  std::string address{};
  std::string page_key = "page";
  std::vector<LinkKey> link_keys{};
  std::int32_t page_size = 20;
  std::int32_t window = 11;  // page numbers shown at most; the booking lists show 4

  // The footer's markup, to stand inside the list's footer cell. A page past
  // the last still gets its first and previous links; an empty list shows
  // the count 0 and no page number.
  std::string footer(std::int32_t record_count, std::int32_t page) const;

  // The address of one page of the list, as written into an href (HTML-escaped).
  std::string link_to(std::int32_t page) const;
};

// The page a list shows for the request value of its page key: absent,
// empty, not a number, outside the 16-bit range or below 1 give 1; a
// fraction rounds half to even.
std::int16_t requested_page(const Variant& value);

// Pages of a list: the record count divided by the page size, rounded up.
std::int32_t page_count(std::int32_t record_count, std::int32_t page_size);

}  // namespace lanteva::frame
