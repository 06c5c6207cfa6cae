// The student list "zcxs.asp": every student, newest first, twenty to a
// page; a student is deleted at once from its row (the row alone: picture
// files and other tables' rows stay), and agent-closed accounts are
// restored from ticked rows.
#include "frame/list_kit.h"
#include "frame/list_pager.h"
#include "frame/page.h"
#include "frame/setup.h"
#include "members/addresses.h"
#include "members/member_lists.h"
#include "members/member_rows.h"
#include "members/member_values.h"
#include "frame/html.h"
#include "platform/db/database.h"

#include <string>
#include <string_view>

namespace lanteva {
namespace members {
namespace {

struct StudentListRequest {
  std::string action;  // query string, as sent
  Variant selected;    // GGG("selectdel")
  bool delete_member = false;  // deid "yes" with a delid
  Variant deleted_member;
  std::int16_t page = 1;
};

// deid and delid come from the page's own link, the query string: a cookie
// of the same name must not delete anybody on every visit.
StudentListRequest read_student_list_request(setup& page) {
  const host::Request& request = *page.Request;
  StudentListRequest read;
  read.action = text_of(request.QueryString("action"));
  read.selected = page.GGG(Variant("selectdel"));
  read.deleted_member = request.QueryString("delid");
  read.delete_member = text_of(request.QueryString("deid")) == "yes" && !text_of(read.deleted_member).empty();
  read.page = frame::requested_page(request("page"));
  return read;
}

constexpr std::string_view page_head =
    "<html>\r\n<head>\r\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\r\n"
    "<title>学员资料管理</title>\r\n"
    "<link href=\"Image/rivel.css\" rel=\"stylesheet\" type=\"text/css\">\r\n"
    "<style type=\"text/css\">\r\na { text-decoration: none }\r\n</style>\r\n"
    "</head>\r\n"
    "<body background=\"images/bg.gif\">\r\n"
    "<table width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">\r\n"
    "<tr><td height=\"25\" background=\"Image/lan1.gif\" align=\"center\"><b>学生注册资料管理</b></td></tr>\r\n"
    "</table>\r\n"
    "<form name=\"form1\" method=\"post\" action=\"zcxs.asp?action=hfdel\">\r\n"
    "<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"2\" bordercolor=\"#CCCCCC\">\r\n"
    "<tr align=\"center\">"
    "<td background=\"images/top_bg.gif\">ID</td><td background=\"images/top_bg.gif\">姓名</td>"
    "<td background=\"images/top_bg.gif\">家庭地址</td><td background=\"images/top_bg.gif\">父/母手机</td>"
    "<td background=\"images/top_bg.gif\">学习科目</td><td background=\"images/top_bg.gif\">现就读年级</td>"
    "<td background=\"images/top_bg.gif\">愿意出费</td><td background=\"images/top_bg.gif\">注册时间</td>"
    "<td background=\"images/top_bg.gif\">调整</td><td background=\"images/top_bg.gif\">删除</td>"
    "<td background=\"images/top_bg.gif\" colspan=\"2\">账号状况</td></tr>\r\n";

// Written straight into the page: a row built as a string of its own made a
// copy of every cell, and the row writer was half of the page's work.
void write_student_row(frame::Html& html, const db::RecordSet& row, const frame::ListShown&) {
  const std::string id = text_of(row["j_id"]);
  const auto cell = [&](std::string_view column) -> frame::Html& {
    return html.raw("<td>").text(row[column]).raw("</td>");
  };

  html.raw("<tr align=\"center\"><td>").raw(id).raw("</td>");
  cell("j_namezhen");
  html.raw("<td>").text(row["chenshi"]).raw("/").text(row["addr"]).raw("</td>");
  cell("mobile");
  cell("FirstJob");
  cell("student_nj");
  cell("writer");
  html.raw("<td>").text(date_part(row["dateandtime"])).raw("</td>");
  html.raw("<td><a href=\"xs_list.asp?id=").raw(id).raw("\">查看详情</a></td>");
  html.raw("<td><a href=\"zcxs.asp?deid=yes&amp;delid=").raw(id).raw("\">删除</a></td>");
  html.raw(closed_by_agent(row["dldelet"]) ? "<td><font color=\"#FF0000\">代理关闭</font></td>" : "<td>账号正常</td>");
  html.raw("<td><input type=\"checkbox\" name=\"selectdel\" value=\"").raw(id).raw("\"></td></tr>\r\n");
}

frame::ListDeclaration student_list(db::Database& database, host::Response& response) {
  return members_of_kind_list(2, "j_id, j_namezhen, chenshi, addr, mobile, FirstJob, student_nj, writer, dateandtime, dldelet",
                              addresses::student_list, write_student_row, database, response);
}

}  // namespace
}  // namespace members

void setup::zcxs() {
  frame::Page page = frame::open_page(*this);
  db::Database& database = *page.database;
  const members::StudentListRequest request = members::read_student_list_request(*this);

  const frame::ListDeclaration students = members::student_list(database, page.response);

  frame::run_list_action(students, request.action, text_of(request.selected));
  if (request.delete_member && members::delete_member_row(database, request.deleted_member)) page.response.Redirect("?");

  page.response.Write(members::select_all_script);
  members::write_members_of_kind(page.response, database, students, members::page_head, request.page);
}

}  // namespace lanteva
