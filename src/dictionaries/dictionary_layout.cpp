/*
 * Holds the layout the dictionary views share, with the tables opened and closed across several
 * functions. A view calls open_view, then open_list, writes the list declared by dictionary_list,
 * and ends with close_view. The table begun by open_list is closed by the declaration's
 * after_rows, which also opens the footer table that after_pager closes.
 */
#include "dictionaries/dictionary_view.h"

#include "dictionaries/kept_counts.h"
#include "frame/pager_styles.h"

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

// The total must carry a kept count, since it is dereferenced here, and should count the same rows
// as where; a filtered view therefore binds its value in both.
frame::ListDeclaration dictionary_list(std::string columns, db::Condition where, db::ListTotal total,
                                       frame::RowWriter row, std::vector<frame::LinkKey> link_keys) {
  // Every view's total has its blocks kept beside it, for its deep pages.
  total.blocks = blocks_of_count(*total.kept);
  return {.query = {"j_addr", std::move(columns), std::move(where), "add_id"},
          .total = std::move(total),
          .page_size = list_page_size,
          .row = std::move(row),
          .after_rows = "</table>\n<table width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\"><tr>"
                        "<td background=\"Image/lan1.gif\"><font color=\"#FFFFFF\">",
          .pager = frame::footer_pager({.address = "admin_ctiy.asp", .link_keys = std::move(link_keys)}),
          .after_pager = "</font></td></tr></table>\n"};
}

void write_delete_link(const ViewContext& view, std::vector<std::pair<std::string, std::string>> keys,
                       const db::RecordSet& row, std::string_view text) {
  // Both keys are needed, because asks_delete wants "del" together with a non-empty add_id.
  keys.emplace_back("dele", "del");
  keys.emplace_back("add_id", text_of(row["add_id"]));
  view.out.raw("<a href=\"").href(view_link(view, std::move(keys))).raw("\">").raw(text).raw("</a>");
}

}  // namespace lanteva::dictionaries
