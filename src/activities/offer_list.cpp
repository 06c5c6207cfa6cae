// The review list "xiaoban.asp": every small-class offer, newest first,
// twenty a page; approve, ban and delete the ticked ones. An action's alert
// stands ahead of the page, and the whole list follows it.
#include "activities/addresses.h"
#include "activities/markup.h"
#include "activities/review_actions.h"
#include "activities/review_list.h"
#include "frame/setup.h"
#include "platform/db/database.h"
#include "platform/vb_text.h"

#include <string>

namespace lanteva {

namespace {

constexpr activities::ReviewedTable offers{
    "UPDATE j_xiaoban SET xz_open = ? WHERE x_id = ?",
    "DELETE FROM j_xiaoban WHERE x_id = ?",
};

constexpr activities::ReviewAlerts offer_alerts{
    .list = activities::address::offer_list,
    .deleted = "删除成功！",
    .approved = "审核通过！成功！",
    .banned = "禁止成功！",
};

const char* const list_frame_open =
    "<table width=\"760\" border=\"0\" align=\"center\" cellpadding=\"0\" cellspacing=\"0\">\r\n"
    "<tr><td height=\"28\" bgcolor=\"#4D82B3\"><span class=\"STYLE1\">  小班管理 </span></td></tr>\r\n"
    "<tr><td>\r\n";

const char* const list_heading =
    "<form name=\"form1\" method=\"post\" action=\"xiaoban.asp?action=del\">\r\n"
    "<table width=\"100%\" border=\"1\" cellpadding=\"2\" cellspacing=\"0\" bordercolor=\"#CCCCCC\">\r\n"
    "<tr align=\"center\"><td>查看信息</td><td>标题</td><td colspan=\"2\">课程介绍：</td>"
    "<td>发表者</td><td> 发布时间</td><td>选 择</td></tr>\r\n";

std::string offer_row(const db::RecordSet& offer) {
  using activities::text;
  using activities::trimmed_text;
  const std::string id = text(offer["x_id"]);
  const std::string detail = std::string(activities::address::offer_detail) + "?id=" + id;
  return "<tr align=\"center\">"
         "<td><a href=\"" + detail + "\">" + id + "</a></td>"
         "<td><a href=\"" + activities::address::offer_edit + "?id=" + id + "&amp;action=edit\">" +
         frame::html_escape(Trim(Left(text_of(offer["titel"]), 4))) + "</a> | " +
         activities::review_state_label(offer["xz_open"]) + "<br>"
         "<a href=\"?action=open&amp;id=" + id + "\">审核</a> | <a href=\"?action=close&amp;id=" + id + "\">禁止</a></td>"
         "<td><textarea name=\"textarea\" cols=\"40\" rows=\"3\">" + trimmed_text(offer["kuojs"]) + "</textarea></td>"
         "<td><input type=\"button\" value=\"详 细\" onclick=\"location.href='" + detail + "'\"></td>"
         "<td>" + trimmed_text(offer["j_name"]) + "</td>"
         "<td>" + text(offer["ftime"]) + "</td>"
         "<td><input type=\"checkbox\" name=\"selectdel\" value=\"" + id + "\"></td></tr>\r\n";
}

// The form with the rows of one page and its delete row.
std::string offer_page(db::Database& database, std::int32_t page) {
  db::RecordSet rows = database.query(
      "SELECT x_id, titel, xz_open, kuojs, j_name, ftime FROM j_xiaoban ORDER BY ftime DESC, x_id DESC "
      "LIMIT ? OFFSET ?",
      {Variant(activities::review_page_size), Variant(activities::review_page_size * (page - 1))});
  std::string out = list_heading;
  for (; !rows.eof(); rows.move_next()) out += offer_row(rows);
  out += activities::bulk_delete_row(7);
  out += "</table>\r\n</form>\r\n";
  return out;
}

}  // namespace

void setup::xiaoban() {
  Conni = Application->get("connstr");
  const auto database = db::Database::open(text_of(Conni));

  const auto action = activities::review_action(Request->QueryString("action"));
  Response->Write(activities::run_review_action(*database, offers, offer_alerts, action, GGG("selectdel"),
                                                Variant(Trim(text_of(Request->QueryString("id"))))));

  Response->Write(activities::review_list_head());
  Response->Write(list_frame_open);
  const std::int16_t requested = activities::requested_review_page((*Request)("page"));
  const std::int32_t total = CLng(database->scalar("SELECT COUNT(*) FROM j_xiaoban"));
  if (total == 0) {
    Response->Write("<p align='center' class='contents'> 还没小班信息哦！</p>\r\n");
  } else {
    const std::int32_t page = activities::shown_review_page(requested, total);
    Response->Write(offer_page(*database, page));
    currentPage = page;
    Variant totalnumber(total), per_page(activities::review_page_size), filename(activities::address::offer_list);
    showpage(totalnumber, per_page, filename);
  }
  Response->Write("</td></tr>\r\n</table>\r\n<br>\r\n");
  Response->Write(activities::select_all_script());
  Response->Write("</body>\r\n</html>\r\n");
}

}  // namespace lanteva
