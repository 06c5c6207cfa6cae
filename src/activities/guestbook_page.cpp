// The guestbook page "liuyan.asp": every message, newest first, twenty a
// page, and the delete of one after the browser's confirmation.
#include "activities/addresses.h"
#include "activities/markup.h"
#include "activities/record_ids.h"
#include "frame/list_pager.h"
#include "frame/setup.h"
#include "platform/db/database.h"
#include "platform/vb_text.h"

#include <string>

namespace lanteva {

namespace {

constexpr std::int32_t page_size = 20;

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

bool has_value(const Variant& value) { return !value.is_null() && !text_of(value).empty(); }

std::string poster(const db::RecordSet& message) {
  if (has_value(message["j_id"])) {
    const std::string member = activities::text(message["j_id"]);
    return "<a href=\"" + std::string(activities::address::teacher_record) + "?id=" + member + "\">会员：" + member +
           "</a>";
  }
  if (has_value(message["lname"])) return "过客：" + activities::text(message["lname"]);
  return "";
}

// The text of the stored time up to its first blank.
std::string date_part(const Variant& time) {
  const std::string stored = text_of(time);
  return frame::html_escape(stored.substr(0, stored.find(' ')));
}

std::string message_row(const db::RecordSet& message) {
  using activities::text;
  const std::string id = text(message["id"]);
  return "<tr><td align=\"center\">" + poster(message) + "</td>"
         "<td><textarea name=\"textarea\" id=\"textarea\" cols=\"40\" rows=\"3\">" + text(message["liuyan"]) +
         "</textarea></td>"
         "<td align=\"center\">" + text(message["email"]) + "</td>"
         "<td align=\"center\">" + text(message["lip"]) + "</td>"
         "<td align=\"center\">" + date_part(message["ltime"]) + "</td>"
         "<td align=\"center\"><input type=\"button\" name=\"submit1\" class=\"anniu\" value=\"删除\" "
         "onclick=\"if (confirm('确定删除？不可恢复！')) location.href='" + activities::address::guestbook +
         "?deid=yes&amp;delid=" + id + "'\"></td></tr>\r\n";
}

}  // namespace

void setup::liuyan() {
  Conni = Application->get("connstr");
  const auto database = db::Database::open(text_of(Conni));

  if (const auto message_id = activities::parse_record_id(text_of(Request->QueryString("delid")))) {
    database->execute("DELETE FROM j_liuyan WHERE id = ?", {Variant(*message_id)});
  }
  const std::int32_t page = frame::requested_page((*Request)("page"));
  db::RecordSet messages = database->query_page("select * from j_liuyan  order by ltime desc", {}, page_size, page);

  Response->Write(guestbook_head);
  const std::int32_t total = messages.record_count();
  for (; !messages.eof(); messages.move_next()) Response->Write(message_row(messages));
  const frame::ListPager pager{.address = "", .page_size = page_size};
  Response->Write("<tr><td colspan=\"6\" background=\"Image/forumHeaderBackground.gif\" bgcolor=\"#0099CC\">" +
                  pager.footer(total, page) + "</td></tr>\r\n");
  Response->Write("</table>\r\n</td></tr>\r\n</table>\r\n</body>\r\n</html>\r\n");
}

}  // namespace lanteva
