// The guestbook page "liuyan.asp": every message, newest first, twenty a
// page, and the delete of one after the browser's confirmation.
#include "activities/addresses.h"
#include "activities/kept_counts.h"
#include "activities/markup.h"
#include "activities/row_statements.h"
#include "frame/ids.h"
#include "frame/list_kit.h"
#include "frame/list_pager.h"
#include "frame/pager_styles.h"
#include "frame/page.h"
#include "platform/vb_text.h"

#include <string>

namespace lanteva {

namespace {

constexpr std::int32_t page_size = 20;

// Leaves two tables open, the outer frame and the list with its six heading cells; liuyan() closes
// both after the footer.
const char* const guestbook_head =
    "<html>\r\n<head>\r\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\r\n"
    "<link href=\"Image/rivel.css\" rel=\"stylesheet\" type=\"text/css\">\r\n"
    "</head>\r\n"
    "<body background=\"images/bg.gif\">\r\n"
    "<table width=\"100%\" height=\"25\" border=\"0\"><tr><td></td></tr></table>\r\n"
    "<table width=\"760\" border=\"0\" align=\"center\" cellpadding=\"0\" cellspacing=\"0\">\r\n"
    "<tr><td height=\"25\" class=\"t2\" background=\"Image/lan1.gif\"><font color=\"#3399FF\">留 言 管 理</font>"
    "</td></tr>\r\n"
    "<tr><td>\r\n"
    "<table width=\"100%\" border=\"1\" cellpadding=\"2\" cellspacing=\"0\" bordercolor=\"#CCCCCC\">\r\n"
    "<tr align=\"center\"><td width=\"11%\">留言人</td><td width=\"40%\">留 言 内 容</td><td width=\"14%\">email</td>"
    "<td width=\"13%\">ip</td><td width=\"9%\">留言时间</td><td width=\"13%\" nowrap>留言操作</td></tr>\r\n";

// Null and empty text both count as no value. Nothing is trimmed, so text made of blanks alone
// does count as one.
bool has_value(const Variant& value) { return !value.is_null() && !text_of(value).empty(); }

// The member id wins over a guest's name when a message has both; with neither, the cell stays
// empty.
void write_poster(frame::Html& out, const db::RecordSet& message) {
  if (has_value(message["j_id"])) {
    activities::open_link(out, activities::record_link(activities::address::teacher_record, message["j_id"]))
        .raw("会员：")
        .text(message["j_id"])
        .raw("</a>");
  } else if (has_value(message["lname"])) {
    out.raw("过客：").text(message["lname"]);
  }
}

// The text of the stored time up to its first blank.
std::string date_part(const Variant& time) {
  const std::string stored = text_of(time);
  // "2024-03-05 14:20:00" gives "2024-03-05". Without a blank, find returns npos and substr keeps
  // the whole text, so a bare date or an empty value passes through unchanged.
  return stored.substr(0, stored.find(' '));
}

void write_message_row(frame::Html& out, const db::RecordSet& message, const frame::ListShown&) {
  // The delete address stands in single quotes inside the double-quoted onclick, so neither kind
  // of quote can be changed alone. It carries the message id as delid, which liuyan() reads.
  out.raw("<tr><td align=\"center\">");
  write_poster(out, message);
  out.raw("</td><td>").text_area("name=\"textarea\" id=\"textarea\" cols=\"40\" rows=\"3\"", message["liuyan"])
      .raw("</td><td align=\"center\">").text(message["email"])
      .raw("</td><td align=\"center\">").text(message["lip"])
      .raw("</td><td align=\"center\">").text(date_part(message["ltime"]))
      .raw("</td><td align=\"center\"><input type=\"button\" name=\"submit1\" class=\"anniu\" value=\"删除\" "
           "onclick=\"if (confirm('确定删除？不可恢复！')) location.href='")
      .href({activities::address::guestbook, {{"deid", "yes"}, {"delid", text_of(message["id"])}}})
      .raw("'\"></td></tr>\r\n");
}

// No condition and no group: the list covers the whole table and its total is the plain count.
// after_rows opens a footer cell across all six columns, into which the pager is written and which
// liuyan() closes.
const frame::ListDeclaration guestbook{
    .query = {"j_liuyan", "id, j_id, lname, liuyan, email, lip, ltime", {}, "id", {}, db::TimeOrder{"ltime"}},
    .total = {.kept = &activities::guestbook_count,
              .group = {},
              .more_groups = {},
              .blocks = &activities::guestbook_by_time},
    .page_size = page_size,
    .row = write_message_row,
    .after_rows = "<tr><td colspan=\"6\" background=\"Image/forumHeaderBackground.gif\" bgcolor=\"#0099CC\">",
    .pager = frame::footer_pager({.address = ""})};

}  // namespace

void setup::liuyan() {
  frame::Page page = frame::open_page(*this);
  // A delid that is absent or does not parse skips the delete, so opening the page or turning its
  // pages only lists. The delete runs before the list is read, so the message is already gone from
  // the rows of the same reply.
  if (const auto message_id = frame::parse_id(Trim(text_of(page.request.QueryString("delid"))))) {
    db::delete_rows(*page.database, "j_liuyan", db::equal_to("id", Variant(*message_id)));
  }
  frame::Html out(page.response);
  out.raw(guestbook_head);
  frame::write_list(out, *page.database, guestbook, frame::requested_page(page.request("page")));
  // Closes, from the inside out, the footer cell and row of after_rows, the list table, and then
  // the frame opened in guestbook_head.
  out.raw("</td></tr>\r\n</table>\r\n</td></tr>\r\n</table>\r\n").raw(activities::page_tail);
}

}  // namespace lanteva
