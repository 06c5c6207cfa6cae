/*
 * Writes the footer in reading order: the count, the page position, the first row's number, the
 * previous and next links, the page menu and the hidden fields.
 */
#include "shop/shop_footer.h"

namespace lanteva::shop {

void write_list_footer(frame::Html& out, const ListFooter& footer, long total, long page, long pages,
                       const std::vector<std::pair<std::string, std::string>>& hidden) {
  // Works on a copy of footer.list, so the "page" key of one link doesn't pile up on the next.
  const auto to_page = [&](long target) {
    frame::Link link = footer.list;
    link.keys.emplace_back("page", std::to_string(target));
    return link;
  };
  // The first row's number is page_size * (page - 1) + 1, so page 3 at 20 a page starts at 41;
  // page 1 or below reads 1.
  out.raw("<b>")
      .text(std::to_string(total))
      .raw(footer.total_words)
      .raw("<b><font color=red>")
      .text(std::to_string(page))
      .raw("</font>/")
      .text(std::to_string(pages))
      .raw(footer.after_pages)
      .raw("当前从第<font color=red>")
      .text(std::to_string(page <= 1 ? 1 : footer.page_size * (page - 1) + 1))
      .raw("</font>")
      .raw(footer.start_words);
  // A page past the last, say 9 of 5, gets neither link.
  if (page > 1 && page <= pages) {
    out.raw("<a href=\"").href(to_page(page - 1)).raw("\">").raw(page < pages ? footer.previous_between : footer.previous).raw("</a>");
  }
  if (page >= 1 && page < pages) out.raw("<a href=\"").href(to_page(page + 1)).raw("\">").raw(footer.next).raw("</a>");
  out.raw("&nbsp; 直接到第<select name=\"page\">");
  for (long n = 1; n <= pages; ++n) {
    out.raw("<option value=\"").text(std::to_string(n)).raw("\">").text(std::to_string(n)).raw("</option>");
  }
  out.raw("</select>页 <input type=\"submit\" name=\"go\" value=\"Go\">");
  for (const auto& [name, value] : hidden) {
    out.raw("<input type=\"hidden\" name=\"").text(name).raw("\" value=\"").text(value).raw("\">");
  }
}

}  // namespace lanteva::shop
