// The teacher list "zcls.asp": every teacher, newest first, twenty to a
// page, with recommendation and verification flags switched from their
// labels and agent-closed accounts restored from ticked rows. Every action
// is followed by the list's first page.
#include "frame/alert.h"
#include "frame/escape.h"
#include "frame/list_pager.h"
#include "frame/setup.h"
#include "members/addresses.h"
#include "members/member_lists.h"
#include "members/member_values.h"
#include "platform/db/database.h"
#include "platform/host/server_utility.h"
#include "platform/vb_text.h"

#include <optional>
#include <string>
#include <string_view>

namespace lanteva {
namespace members {
namespace {

struct TeacherListRequest {
  std::string action;       // query string, as sent
  Variant selected;         // GGG("selectdel")
  Variant member;           // j_id, combined lookup, as sent
  std::int16_t page = 1;
};

TeacherListRequest read_teacher_list_request(setup& page) {
  TeacherListRequest request;
  request.action = text_of(page.Request->QueryString("action"));
  request.selected = page.GGG(Variant("selectdel"));
  request.member = (*page.Request)("j_id");
  request.page = frame::requested_page((*page.Request)("page"));
  return request;
}

struct FlagChange {
  std::string_view action;
  std::string_view column_update;  // a constant statement of the code
};

constexpr FlagChange flag_changes[] = {
    {"tj", "UPDATE j_user SET tj = 1 WHERE j_id = ?"},
    {"notj", "UPDATE j_user SET tj = 0 WHERE j_id = ?"},
    {"rz", "UPDATE j_user SET rz = 1 WHERE j_id = ?"},
    {"norz", "UPDATE j_user SET rz = 0 WHERE j_id = ?"},
};

// The flag actions compare the action trimmed; an id that is no whole
// number names no teacher.
void change_flag(db::Database& database, const TeacherListRequest& request) {
  if (text_of(request.member).empty()) return;
  const std::string action = Trim(request.action);
  for (const FlagChange& change : flag_changes) {
    if (action != change.action) continue;
    if (const auto id = member_id_of(request.member)) database.execute(change.column_update, {*id});
    return;
  }
}

constexpr std::string_view page_head =
    "<html>\r\n<head>\r\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\r\n"
    "<title>老师注册资料管理</title>\r\n"
    "<link href=\"Image/rivel.css\" rel=\"stylesheet\" type=\"text/css\">\r\n"
    "<style type=\"text/css\">\r\na { text-decoration: none }\r\n</style>\r\n"
    "</head>\r\n"
    "<body background=\"images/bg.gif\">\r\n"
    "<table width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">\r\n"
    "<tr><td height=\"25\" background=\"Image/lan1.gif\" align=\"center\"><b>教 员 资 料 管 理</b></td></tr>\r\n"
    "</table>\r\n"
    "<form name=\"form1\" method=\"post\" action=\"zcls.asp?action=hfdel\">\r\n"
    "<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"2\" bordercolor=\"#CCCCCC\">\r\n"
    "<tr align=\"center\" background=\"images/top_bg.gif\">"
    "<td background=\"images/top_bg.gif\">ID</td><td background=\"images/top_bg.gif\">真实姓名</td>"
    "<td background=\"images/top_bg.gif\">性别</td><td background=\"images/top_bg.gif\">所在学校</td>"
    "<td background=\"images/top_bg.gif\">所在地区</td><td background=\"images/top_bg.gif\">身份</td>"
    "<td background=\"images/top_bg.gif\">收费标准</td><td background=\"images/top_bg.gif\">注册时间</td>"
    "<td background=\"images/top_bg.gif\">教员推荐</td><td background=\"images/top_bg.gif\">调整</td>"
    "<td background=\"images/top_bg.gif\">状态</td>"
    "<td background=\"images/top_bg.gif\" colspan=\"2\">账号状况</td></tr>\r\n";

std::string flag_link(std::string_view action, const std::string& id, std::string_view colour,
                      std::string_view label) {
  return "<a href=\"zcls.asp?action=" + std::string(action) + "&amp;j_id=" + id + "\"><font color=\"" +
         std::string(colour) + "\">" + std::string(label) + "</font></a>";
}

std::string teacher_row(const db::RecordSet& row) {
  const std::string id = text_of(row["j_id"]);
  const auto cell = [](const std::string& content) { return "<td>" + content + "</td>"; };
  const auto text = [&](std::string_view column) { return frame::html_escape(text_of(row[column])); };

  std::string out = "<tr align=\"center\">";
  out += cell(id);
  out += cell(text("j_namezhen"));
  out += cell(sex_label(row["sex"]));
  out += cell(text("school"));
  out += cell(text("chenshi") + "/" + text("addr"));
  out += cell(text("shenfen"));
  out += cell(text("writer"));
  out += cell(frame::html_escape(date_part(row["dateandtime"])));
  out += cell(flag_is_set(row["tj"]) ? flag_link("notj", id, "#FF0000", "已推荐")
                                     : flag_link("tj", id, "#0099CC", "未推荐"));
  out += cell("<a href=\"ls_list.asp?id=" + id + "\">查看详情</a>");
  out += cell(flag_is_set(row["rz"]) ? flag_link("norz", id, "#FF0000", "通过认证")
                                     : flag_link("rz", id, "#0099CC", "未认证"));
  out += cell(closed_by_agent(row["dldelet"]) ? "<font color=\"#FF0000\">代理关闭</font>" : "账号正常");
  out += cell("<input type=\"checkbox\" name=\"selectdel\" value=\"" + id + "\">");
  out += "</tr>\r\n";
  return out;
}

void write_teacher_list(host::Response& response, db::Database& database, std::int16_t page) {
  const db::RecordSet rows = members_page(
      database, "j_id, j_namezhen, sex, school, chenshi, addr, shenfen, writer, dateandtime, tj, rz, dldelet", 1, page);
  response.Write(page_head);
  for (db::RecordSet row = rows; !row.eof(); row.move_next()) response.Write(teacher_row(row));
  response.Write(restore_button_row);
  response.Write(list_footer(addresses::teacher_list, members_of_kind(database, 1), page));
}

}  // namespace
}  // namespace members

void setup::zcls() {
  Conni = Application->get("connstr");
  const auto database = db::Database::open(text_of(Conni));
  const members::TeacherListRequest request = members::read_teacher_list_request(*this);

  if (request.action == "hfdel" && members::restore_accounts(*database, request.selected)) {
    Response->Write(frame::alert_script("恢复成功！"));
  }
  members::change_flag(*database, request);

  Response->Write(members::select_all_script);
  members::write_teacher_list(*Response, *database, request.page);
}

}  // namespace lanteva
