#include "dictionaries/dictionary_view.h"

#include "dictionaries/kept_counts.h"
#include "frame/list_pager.h"
#include "platform/db/list_page.h"

namespace lanteva::dictionaries {

frame::Link view_link(const ViewContext& view, std::vector<std::pair<std::string, std::string>> keys) {
  return frame::Link{"admin_ctiy.asp?action=" + std::string(view.action), std::move(keys)};
}

void open_view(const ViewContext& view) {
  view.out.raw("<table width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\"><tr><td>\n");
}

void close_view(const ViewContext& view) { view.out.raw("</td></tr></table>\n"); }

void open_list(const ViewContext& view, std::string_view header_cells) {
  view.out.raw("<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"0\">\n<tr bgcolor=\"#E0E0E0\">")
      .raw(header_cells)
      .raw("</tr>\n");
}

void close_list(const ViewContext& view) { view.out.raw("</table>\n"); }

db::RecordSet read_list_page(const ViewContext& view, std::string columns, db::Condition where,
                             const db::KeptCount& count, db::Params group) {
  const db::ListQuery list{"j_addr", std::move(columns), std::move(where), "add_id"};
  return view.database.list_page(
      list, db::ListTotal{.kept = &count, .group = std::move(group), .more_groups = {}, .blocks = blocks_of_count(count)},
      list_page_size, view.request.page);
}

void write_delete_link(const ViewContext& view, std::vector<std::pair<std::string, std::string>> keys,
                       const db::RecordSet& row, std::string_view text) {
  keys.emplace_back("dele", "del");
  keys.emplace_back("add_id", text_of(row["add_id"]));
  view.out.raw("<a href=\"").href(view_link(view, std::move(keys))).raw("\">").raw(text).raw("</a>");
}

void write_list_footer(const ViewContext& view, const db::RecordSet& list,
                       std::vector<frame::LinkKey> link_keys) {
  const frame::ListPager pager{
      .address = "admin_ctiy.asp", .link_keys = std::move(link_keys), .page_size = list_page_size};
  view.out
      .raw("<table width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\"><tr>"
           "<td background=\"Image/lan1.gif\"><font color=\"#FFFFFF\">")
      .raw(pager.footer(list.record_count(), view.request.page))
      .raw("</font></td></tr></table>\n");
}

}  // namespace lanteva::dictionaries
