// The teacher list "zcls.asp": every teacher, newest first, twenty to a
// page, with recommendation and verification flags switched from their
// labels and agent-closed accounts restored from ticked rows. Every action
// is followed by the list's first page.
#include "frame/action_table.h"
#include "frame/html.h"
#include "frame/ids.h"
#include "frame/list_kit.h"
#include "frame/list_pager.h"
#include "frame/page.h"
#include "frame/setup.h"
#include "members/addresses.h"
#include "members/member_lists.h"
#include "members/member_values.h"
#include "platform/db/database.h"
#include "platform/db/sql_writer.h"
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

// The form posts to "zcls.asp?action=hfdel", so the action is read from the address while the
// ticked selectdel boxes come in the body. The flag links carry both action and j_id in the
// address.
TeacherListRequest read_teacher_list_request(setup& component, const host::Request& request) {
  TeacherListRequest read;
  read.action = text_of(request.QueryString("action"));
  read.selected = component.GGG(Variant("selectdel"));
  read.member = request("j_id");
  read.page = frame::requested_page(request("page"));
  return read;
}

// One assignment to j_user: the column to set and the value it gets.
struct FlagChange {
  db::SqlName column;
  std::int32_t value;
};

// Column names come from this table and never from the request. The actions set a fixed value
// instead of toggling, so reloading "?action=notj&j_id=12" just writes tj = 0 again.
const frame::ActionTable<FlagChange> flag_changes = {
    {"tj", {"tj", 1}}, {"notj", {"tj", 0}}, {"rz", {"rz", 1}}, {"norz", {"rz", 0}}};

// The flag actions compare the action trimmed; an id that is no whole
// number names no teacher.
void change_flag(db::Database& database, const TeacherListRequest& request) {
  // Without a j_id, as in a plain view of the list, there is no flag to change.
  if (text_of(request.member).empty()) return;
  // " rz " still finds rz. Actions outside the table, such as the form's hfdel, find nothing and
  // leave the row alone.
  const FlagChange* change = flag_changes.find(Trim(request.action));
  const std::optional<std::int32_t> id = frame::parse_id(request.member);
  // Needs both a known action and a whole-number id. The count of changed rows is ignored: an id
  // without a row changes nothing and the list is shown as usual.
  if (change && id) db::update_rows(database, "j_user", {{change->column, change->value}}, db::equal_to("j_id", *id));
}

// Leaves the form and the table open for the rows. The heading spans 13 columns, 11 single cells
// and one of two, and write_teacher_row writes 13 cells to match; change both together.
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

// A state label linked to the action that turns it over.
void flag_link(frame::Html& out, std::string_view action, const Variant& id, std::string_view colour,
               std::string_view label) {
  // The address goes through href, which takes the action and id as separate parameters; colour
  // and label are written raw, so they must be literals.
  out.raw("<td><a href=\"").href({"zcls.asp", {{"action", std::string(action)}, {"j_id", text_of(id)}}});
  out.raw("\"><font color=\"").raw(colour).raw("\">").raw(label).raw("</font></a></td>");
}

// Handed to the list declaration as its row writer, so the signature has to fit even though the
// third argument is not used.
void write_teacher_row(frame::Html& out, const db::RecordSet& row, const frame::ListShown&) {
  const Variant& id = row["j_id"];
  const auto cell = [&](const Variant& value) { out.raw("<td>").text(value).raw("</td>"); };

  out.raw("<tr align=\"center\">");
  cell(id);
  cell(row["j_namezhen"]);
  out.raw("<td>").raw(sex_label(row["sex"])).raw("</td>");
  cell(row["school"]);
  out.raw("<td>").text(row["chenshi"]).raw("/").text(row["addr"]).raw("</td>");
  cell(row["shenfen"]);
  cell(row["writer"]);
  out.raw("<td>").text(date_part(row["dateandtime"])).raw("</td>");
  // The label tells the present state while the link carries the opposite action: with tj set the
  // cell reads 已推荐 and leads to notj.
  if (flag_is_set(row["tj"])) flag_link(out, "notj", id, "#FF0000", "已推荐");
  else flag_link(out, "tj", id, "#0099CC", "未推荐");
  out.raw("<td><a href=\"").href({"ls_list.asp", {{"id", text_of(id)}}}).raw("\">查看详情</a></td>");
  // The same pairing for rz: a verified teacher gets the norz link, any other the rz link.
  if (flag_is_set(row["rz"])) flag_link(out, "norz", id, "#FF0000", "通过认证");
  else flag_link(out, "rz", id, "#0099CC", "未认证");
  out.raw(closed_by_agent(row["dldelet"]) ? "<td><font color=\"#FF0000\">代理关闭</font></td>" : "<td>账号正常</td>");
  // All boxes share one name, so the browser posts a selectdel for each ticked row and none when
  // no box is ticked.
  out.raw("<td><input type=\"checkbox\" name=\"selectdel\" value=\"").text(id).raw("\"></td>");
  out.raw("</tr>\r\n");
}

// Kind 1 is the teachers. The column list must name each column write_teacher_row reads; a cell
// for another column needs it added here.
frame::ListDeclaration teacher_list(db::Database& database, host::Response& response) {
  return members_of_kind_list(1, "j_id, j_namezhen, sex, school, chenshi, addr, shenfen, writer, dateandtime, tj, rz, dldelet",
                              addresses::teacher_list, write_teacher_row, database, response);
}

}  // namespace
}  // namespace members

void setup::zcls() {
  frame::Page page = frame::open_page(*this);
  const members::TeacherListRequest request = members::read_teacher_list_request(*this, page.request);

  // One declaration serves both the restore action and the display, so both work on the same list.
  const frame::ListDeclaration teachers = members::teacher_list(*page.database, page.response);

  // Both actions run before any output, so the rows already show the new state. They get the same
  // action text, but hfdel is not in the flag table, so a restore changes no flag.
  frame::run_list_action(teachers, request.action, text_of(request.selected));
  members::change_flag(*page.database, request);

  page.response.Write(members::select_all_script);
  // The flag links and the form address carry no page number, which is why an action comes back to
  // the first page.
  members::write_members_of_kind(page.response, *page.database, teachers, members::page_head, request.page);
}

}  // namespace lanteva
