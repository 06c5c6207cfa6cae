/*
 * Builds a whole review page from a ReviewList: head, title bar, rows with their review cells and
 * tick boxes, delete row, paging bar and scripts. write_review_list reads the page of rows first,
 * then any names they need, and only then writes them through the list's own row writer. The form
 * and table are opened before the rows and closed by the text review_rows sets after them, so the
 * two must stay matched.
 */
#include "activities/review_list.h"

#include "activities/addresses.h"
#include "activities/markup.h"
#include "frame/pager_styles.h"

namespace lanteva::activities {

namespace {

// The styles are used further on: STYLE1 by the titles, STYLE2 and STYLE3 by the review states in
// write_review_cells. The body stays open until page_tail.
constexpr std::string_view review_list_head =
    "<html>\r\n<head>\r\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\r\n"
    "<title></title>\r\n"
    "<script language=\"JavaScript\">\r\n"
    "<!--\r\n"
    "function MM_reloadPage(init) {  //reloads the window if Nav4 resized\r\n"
    "  if (init==true) with (navigator) {if ((appName==\"Netscape\")&&(parseInt(appVersion)==4)) {\r\n"
    "    document.MM_pgW=innerWidth; document.MM_pgH=innerHeight; onresize=MM_reloadPage; }}\r\n"
    "  else if (innerWidth!=document.MM_pgW || innerHeight!=document.MM_pgH) location.reload();\r\n"
    "}\r\n"
    "MM_reloadPage(true);\r\n"
    "//-->\r\n"
    "</script>\r\n"
    "<style type=\"text/css\">\r\n"
    "<!--\r\n"
    ".STYLE1 {color: #FFFFFF; font-weight: bold; font-size: 14pt;}\r\n"
    ".STYLE2 {color: #0000FF}\r\n"
    ".STYLE3 {color: #FF0000}\r\n"
    "-->\r\n"
    "</style>\r\n"
    "<link href=\"Image/rivel.css\" rel=\"stylesheet\" type=\"text/css\">\r\n"
    "</head>\r\n"
    "<body background=\"images/bg.gif\">\r\n";

// mm(): clears every box when the first row's box is ticked, else ticks them all.
constexpr std::string_view select_all_script =
    "<script language=\"javascript\">\r\n"
    "function mm()\r\n"
    "{\r\n"
    "  var boxes = document.getElementsByTagName(\"input\");\r\n"
    "  var first = document.getElementsByName(\"selectdel\")[0];\r\n"
    "  var tick = !(first && first.checked);\r\n"
    "  for (var i = 0; i < boxes.length; i++)\r\n"
    "    if (boxes[i].type == \"checkbox\") boxes[i].checked = tick;\r\n"
    "}\r\n"
    "</script>\r\n";

// The list's rows as the kit writes them: a row each through the list's
// writer, the delete row and the paging bar; the page shown is the review
// lists' own rule.
frame::ListDeclaration review_rows(const ReviewList& list) {
  frame::ListDeclaration rows = list.rows;
  // An empty list is settled here, because shown_review_page would answer 0 for it: asked for page
  // 2 of 0 rows, it falls back to the last page, which is 0.
  rows.shown_page = [](long asked, long total) {
    return total == 0 ? 1L : static_cast<long>(shown_review_page(static_cast<std::int32_t>(asked), total));
  };
  rows.when_empty = list.empty;
  rows.pager_when_empty = false;
  // Closes the table and form that write_review_list opens. The select-all box is named
  // differently from the row boxes, so its value is not posted among the selectdel ids.
  rows.after_rows = "<tr><td colspan=\"" + std::to_string(list.columns) +
                    "\" align=\"right\"><input type=\"submit\" name=\"Submit\" value=\"删除所选\">&nbsp;全选"
                    "<input type=\"checkbox\" name=\"checkbox\" value=\"Check All\" onclick=\"mm()\"></td></tr>\r\n"
                    "</table>\r\n</form>\r\n";
  rows.pager = frame::showpage_pager(list.address);
  return rows;
}

}  // namespace

void write_review_list(setup& component, frame::Page& page, const ReviewList& list) {
  frame::Html out(page.response);
  out.raw(review_list_head);
  out.raw("<table width=\"760\" border=\"0\" align=\"center\" cellpadding=\"0\" cellspacing=\"0\">\r\n"
          "<tr><td height=\"28\" bgcolor=\"#4D82B3\">");
  list.write_title(out);
  out.raw("</td></tr>\r\n<tr><td>\r\n");
  // A copy for this request, so changing its columns and row writer leaves the shared list
  // declaration as it was.
  frame::ListDeclaration rows = review_rows(list);
  const std::int16_t asked = list.requested_page(page.request("page"));
  // Goes by the page asked for, not the page shown: a number past the end that falls back to page
  // 1 still reads the ordinary columns. A names_of_page function must therefore cope with both
  // sets, as the reply list does by testing for its extra column.
  if (asked <= 1 && !list.first_page_columns.empty()) rows.query.columns = list.first_page_columns;
  const frame::ListShown shown = frame::show_list(*page.database, rows, asked);
  const RowNames names = list.names_of_page ? list.names_of_page(*page.database, shown.rows) : RowNames{};
  // Holds the names by reference, so they must live until write_shown below has written the rows.
  rows.row = [&names, &list](frame::Html& row_out, const db::RecordSet& row, const frame::ListShown&) {
    list.write_row(row_out, names, row);
  };
  // Only a list with rows gets the form, the table and its heading, and only then is the
  // component's currentPage set.
  if (shown.total != 0) {
    out.raw("<form name=\"form1\" method=\"post\" action=\"").href({list.address, {{"action", "del"}}}).raw("\">\r\n");
    out.raw("<table width=\"100%\" border=\"1\" cellpadding=\"2\" cellspacing=\"0\" bordercolor=\"#CCCCCC\">\r\n")
        .raw(list.heading);
    component.currentPage = static_cast<std::int32_t>(shown.page);
  }
  frame::write_shown(out, rows, shown);
  out.raw("</td></tr>\r\n</table>\r\n").raw(list.after_frame);
  out.raw(select_all_script).raw(page_tail);
}

// The link text holds a span, which write_link would turn into plain text; so open_link is used
// and each anchor is closed by hand.
void write_consultation_tabs(frame::Html& out) {
  out.raw("&nbsp;");
  open_link(out, {address::consultation_list}).raw("<span class=\"STYLE1\">咨询管理</span></a>&nbsp;&nbsp;");
  open_link(out, {address::reply_list}).raw("<span class=\"STYLE1\">回复管理</span></a>");
}

// An absent page gives 0, which shown_review_page turns into page 1. Negative numbers pass through
// and end on page 1 too, while "abc" or 40000 throws.
std::int16_t requested_review_page(const Variant& page) {
  if (page.is_empty()) return 0;
  const auto number = TryCInt(page);
  if (!number) {
    throw VbError("The page number \"" + text_of(page) +
                  "\" is not a whole number from -32768 to 32767; open the list from its paging bar");
  }
  return *number;
}

// At twenty a page, 45 rows make 40 / 20 = 2 full pages and one more, so last is 3; page 9 would
// skip 160 rows, more than 45, and becomes 3. With 40 rows, page 4 would skip 60 and becomes 2,
// but page 3 would skip exactly 40, passes the first test and is sent to page 1 by the second.
std::int32_t shown_review_page(std::int32_t requested, std::int64_t total) {
  const std::int64_t last = total / review_page_size + (total % review_page_size != 0 ? 1 : 0);
  std::int64_t page = requested < 1 ? 1 : requested;
  if (review_page_size * (page - 1) > total) page = last;
  if (page != 1 && review_page_size * (page - 1) >= total) page = 1;
  return static_cast<std::int32_t>(page);
}

// Continues a cell the caller has left open and closes it, then writes the text's cell whole. The
// links hold only a query, so they lead back to whichever list is showing.
void write_review_cells(frame::Html& out, std::string_view separator, const Variant& state, const std::string& id,
                        std::string_view text) {
  out.raw(separator);
  const auto value = TryCLng(state);
  // Only a value that reads as 1 counts as passed; Null, Empty, 0 and text that is no number all
  // show as failed.
  if (!state.is_empty() && !state.is_null() && value && *value == 1) {
    out.raw("<span class=\"STYLE2\">通过</span>");
  } else {
    out.raw("<span class=\"STYLE3\">失败</span>");
  }
  out.raw("<br>");
  write_link(out, {"?", {{"action", "open"}, {"id", id}}}, "审核").raw(" | ");
  write_link(out, {"?", {{"action", "close"}, {"id", id}}}, "禁止").raw("</td>");
  out.raw("<td>").text_area("name=\"textarea\" cols=\"40\" rows=\"3\"", text).raw("</td>");
}

// Ends the table row as well as the cell, so a row writer calls it last.
void write_tick_box(frame::Html& out, const std::string& id) {
  out.raw("<td>").check_box("type=\"checkbox\" name=\"selectdel\"", id, false).raw("</td></tr>\r\n");
}

// Ends the row through write_tick_box, so nothing may be added to the row after it.
void write_poster_cells(frame::Html& out, const char* record, const db::RecordSet& row, const char* member_column,
                        const char* name_column, const char* time_column, const std::string& id) {
  out.raw("<td>");
  write_link(out, record_link(record, row[member_column]), trimmed(row[name_column]));
  out.raw("</td><td>").text(row[time_column]).raw("</td>");
  write_tick_box(out, id);
}

}  // namespace lanteva::activities
