#include "dictionaries/dictionary_view.h"

#include "frame/escape.h"
#include "frame/list_pager.h"
#include "platform/gbk.h"

namespace lanteva::dictionaries {

std::string view_address(const ViewContext& view) {
  return "admin_ctiy.asp?action=" + std::string(view.action);
}

void open_view(const ViewContext& view) {
  view.write("<table width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\"><tr><td>\n");
}

void close_view(const ViewContext& view) { view.write("</td></tr></table>\n"); }

void open_list(const ViewContext& view, std::string_view header_cells) {
  view.write("<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"0\">\n"
             "<tr bgcolor=\"#E0E0E0\">" + std::string(header_cells) + "</tr>\n");
}

void close_list(const ViewContext& view) { view.write("</table>\n"); }

db::RecordSet read_list_page(const ViewContext& view, std::string_view select_sql,
                             const db::Params& params) {
  return view.database.query_page(select_sql, params, list_page_size, view.request.page);
}

std::string delete_link(std::string_view address_prefix, const db::RecordSet& row, std::string_view text) {
  return "<a href=\"" + page_text(std::string(address_prefix) + text_of(row["add_id"])) + "\">" +
         std::string(text) + "</a>";
}

void write_list_footer(const ViewContext& view, const db::RecordSet& list,
                       std::vector<frame::LinkKey> link_keys) {
  const frame::ListPager pager{
      .address = "admin_ctiy.asp", .link_keys = std::move(link_keys), .page_size = list_page_size};
  view.write("<table width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\"><tr>"
             "<td background=\"Image/lan1.gif\"><font color=\"#FFFFFF\">" +
             pager.footer(list.record_count(), view.request.page) +
             "</font></td></tr></table>\n");
}

std::string page_text(const Variant& value) { return frame::html_escape(text_of(value)); }

std::string address_value(std::string_view value) { return percent_encode_gbk(value); }

}  // namespace lanteva::dictionaries
