// The reply list "sh_xhhf.asp": every reply to a consultation, newest
// first, twenty a page; approve, ban and delete the ticked ones.
#include "activities/addresses.h"
#include "activities/markup.h"
#include "activities/record_ids.h"
#include "activities/review_actions.h"
#include "activities/review_list.h"
#include "frame/list_pager.h"
#include "frame/setup.h"
#include "platform/db/database.h"
#include "platform/vb_text.h"

#include <string>

namespace lanteva {

namespace {

constexpr activities::ReviewedTable replies{
    "UPDATE j_zxh SET z_open = ? WHERE id = ?",
    "DELETE FROM j_zxh WHERE id = ?",
};

constexpr activities::ReviewAlerts reply_alerts{
    .list = activities::address::reply_list,
    .deleted = "删除成功！",
    .approved = "审核通过！成功！",
    .banned = "禁止成功！",
    .missing = "没有找到这条回复，没有修改任何记录！",
};

const char* const list_frame_open =
    "<table width=\"760\" border=\"0\" align=\"center\" cellpadding=\"0\" cellspacing=\"0\">\r\n"
    "<tr><td height=\"28\" bgcolor=\"#4D82B3\">&nbsp;<a href=\"sh_xhzx.asp\"><span class=\"STYLE1\">咨询管理</span></a>"
    "&nbsp;&nbsp;<a href=\"sh_xhhf.asp\"><span class=\"STYLE1\">回复管理</span></a></td></tr>\r\n"
    "<tr><td>\r\n";

const char* const list_heading =
    "<form name=\"form1\" method=\"post\" action=\"sh_xhhf.asp?action=del\">\r\n"
    "<table width=\"100%\" border=\"1\" cellpadding=\"2\" cellspacing=\"0\" bordercolor=\"#CCCCCC\">\r\n"
    "<tr align=\"center\"><td width=\"9%\">查看信息</td><td width=\"19%\">标题</td><td width=\"44%\">回复内容：</td>"
    "<td width=\"10%\">发表者</td><td width=\"11%\">发布时间</td><td width=\"7%\">选 择</td></tr>\r\n";

// The edit link, with the first characters of the consultation's title;
// nothing when the consultation is gone, since deleting one leaves its replies.
std::string title_link(db::Database& database, const std::string& reply_id, const Variant& zx_id) {
  const auto consultation = activities::parse_record_id(text_of(zx_id));
  if (!consultation) return "";
  const db::RecordSet found = database.query("SELECT title FROM j_zx WHERE id = ?", {Variant(*consultation)});
  if (found.eof()) return "";
  return "<a href=\"" + std::string(activities::address::reply_edit) + "?id=" + reply_id + "&amp;action=edit\">" +
         frame::html_escape(Left(text_of(found["title"]), 8)) + "</a>";
}

std::string reply_row(db::Database& database, const db::RecordSet& reply) {
  using activities::text;
  using activities::trimmed_text;
  const std::string id = text(reply["id"]);
  return "<tr align=\"center\">"
         "<td>" + id + "</td>"
         "<td>" + title_link(database, id, reply["zx_id"]) + "| " + activities::review_state_label(reply["z_open"]) +
         "<br><a href=\"?action=open&amp;id=" + id + "\">审核</a> | <a href=\"?action=close&amp;id=" + id +
         "\">禁止</a></td>"
         "<td><textarea name=\"textarea\" cols=\"40\" rows=\"3\">" + trimmed_text(reply["z_content"]) + "</textarea></td>"
         "<td><a href=\"" + activities::address::teacher_record + "?id=" + text(reply["zt_id"]) + "\">" +
         trimmed_text(reply["z_namezhen"]) + "</a></td>"
         "<td>" + text(reply["z_htime"]) + "</td>"
         "<td><input type=\"checkbox\" name=\"selectdel\" value=\"" + id + "\"></td></tr>\r\n";
}

std::string reply_page(db::Database& database, std::int32_t page) {
  db::RecordSet rows = database.query(
      "SELECT id, zx_id, zt_id, z_content, z_namezhen, z_open, z_htime FROM j_zxh ORDER BY z_htime DESC, id DESC "
      "LIMIT ? OFFSET ?",
      {Variant(activities::review_page_size), Variant(activities::review_page_size * (page - 1))});
  std::string out = list_heading;
  for (; !rows.eof(); rows.move_next()) out += reply_row(database, rows);
  out += activities::bulk_delete_row(6);
  out += "</table>\r\n</form>\r\n";
  return out;
}

}  // namespace

void setup::sh_xhhf() {
  Conni = Application->get("connstr");
  const auto database = db::Database::open(text_of(Conni));

  const auto action = activities::review_action(Request->QueryString("action"));
  Response->Write(activities::run_review_action(*database, replies, reply_alerts, action, GGG("selectdel"),
                                                Variant(Trim(text_of(Request->QueryString("id"))))));

  Response->Write(activities::review_list_head());
  Response->Write(list_frame_open);
  // A page that is no number shows the first page rather than failing.
  const std::int32_t requested = frame::requested_page((*Request)("page"));
  const std::int32_t total = CLng(database->scalar("SELECT COUNT(*) FROM j_zxh"));
  if (total == 0) {
    Response->Write("<p align='center' class='contents'>数据库中无数据</p>\r\n");
  } else {
    const std::int32_t page = activities::shown_review_page(requested, total);
    Response->Write(reply_page(*database, page));
    currentPage = page;
    Variant totalnumber(total), per_page(activities::review_page_size), filename(activities::address::reply_list);
    showpage(totalnumber, per_page, filename);
  }
  Response->Write("</td></tr>\r\n</table>\r\n");
  Response->Write(activities::select_all_script());
  Response->Write("</body>\r\n</html>\r\n");
}

}  // namespace lanteva
