// The review list "sh_xhzx.asp": every consultation, newest first, twenty a
// page; approve, ban and delete the ticked ones. Deleting a consultation
// leaves its replies.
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

constexpr activities::ReviewedTable consultations{
    "UPDATE j_zx SET x_open = ? WHERE id = ?",
    "DELETE FROM j_zx WHERE id = ?",
};

constexpr activities::ReviewAlerts consultation_alerts{
    .list = activities::address::consultation_list,
    .deleted = "删除成功！",
    .approved = "审核成功！",
    .banned = "禁止成功！",
};

const char* const list_frame_open =
    "<table width=\"760\" border=\"0\" align=\"center\" cellpadding=\"0\" cellspacing=\"0\">\r\n"
    "<tr><td height=\"28\" bgcolor=\"#4D82B3\">&nbsp;<a href=\"sh_xhzx.asp\"><span class=\"STYLE1\">咨询管理</span></a>"
    "&nbsp;&nbsp;<a href=\"sh_xhhf.asp\"><span class=\"STYLE1\">回复管理</span></a></td></tr>\r\n"
    "<tr><td>\r\n";

const char* const list_heading =
    "<form name=\"form1\" method=\"post\" action=\"sh_xhzx.asp?action=del\">\r\n"
    "<table width=\"100%\" border=\"1\" cellpadding=\"2\" cellspacing=\"0\" bordercolor=\"#CCCCCC\">\r\n"
    "<tr align=\"center\"><td>查看信息</td><td>标题</td><td>咨询内容：</td>"
    "<td>发表者</td><td> 发布时间</td><td>选 择</td></tr>\r\n";

std::string consultation_row(const db::RecordSet& consultation) {
  using activities::text;
  using activities::trimmed_text;
  const std::string id = text(consultation["id"]);
  return "<tr align=\"center\">"
         "<td>" + id + "</td>"
         "<td><a href=\"" + activities::address::consultation_edit + "?id=" + id + "&amp;action=edit\">" +
         frame::html_escape(Trim(Left(text_of(consultation["title"]), 8))) + "</a> | " +
         activities::review_state_label(consultation["x_open"]) + "<br>"
         "<a href=\"?action=open&amp;id=" + id + "\">审核</a> | <a href=\"?action=close&amp;id=" + id + "\">禁止</a></td>"
         "<td><textarea name=\"textarea\" cols=\"40\" rows=\"3\">" + trimmed_text(consultation["content"]) +
         "</textarea></td>"
         "<td><a href=\"" + activities::address::student_record + "?id=" + text(consultation["j_id"]) + "\">" +
         trimmed_text(consultation["name"]) + "</a></td>"
         "<td>" + text(consultation["addtime"]) + "</td>"
         "<td><input type=\"checkbox\" name=\"selectdel\" value=\"" + id + "\"></td></tr>\r\n";
}

std::string consultation_page(db::Database& database, std::int32_t page) {
  db::RecordSet rows = database.query(
      "SELECT id, title, x_open, content, j_id, name, addtime FROM j_zx ORDER BY addtime DESC, id DESC "
      "LIMIT ? OFFSET ?",
      {Variant(activities::review_page_size), Variant(activities::review_page_size * (page - 1))});
  std::string out = list_heading;
  for (; !rows.eof(); rows.move_next()) out += consultation_row(rows);
  out += activities::bulk_delete_row(6);
  out += "</table>\r\n</form>\r\n";
  return out;
}

}  // namespace

void setup::sh_xhzx() {
  Conni = Application->get("connstr");
  const auto database = db::Database::open(text_of(Conni));

  // Approve takes its id through GGG, ban from the query string alone.
  const auto action = activities::review_action(Request->QueryString("action"));
  const Variant review_id = action == activities::ReviewAction::approve
                                ? GGG("id")
                                : Variant(Trim(text_of(Request->QueryString("id"))));
  Response->Write(activities::run_review_action(*database, consultations, consultation_alerts, action,
                                                GGG("selectdel"), review_id));

  Response->Write(activities::review_list_head());
  Response->Write(list_frame_open);
  const std::int16_t requested = activities::requested_review_page((*Request)("page"));
  const std::int32_t total = CLng(database->scalar("SELECT COUNT(*) FROM j_zx"));
  if (total == 0) {
    Response->Write("<p align='center' class='contents'> 数据库中无数据</p>\r\n");
  } else {
    const std::int32_t page = activities::shown_review_page(requested, total);
    Response->Write(consultation_page(*database, page));
    currentPage = page;
    Variant totalnumber(total), per_page(activities::review_page_size),
        filename(activities::address::consultation_list);
    showpage(totalnumber, per_page, filename);
  }
  Response->Write("</td></tr>\r\n</table>\r\n");
  Response->Write(activities::select_all_script());
  Response->Write("</body>\r\n</html>\r\n");
}

}  // namespace lanteva
