// The student record "xs_list.asp": one member's record with the student
// labels, where the head office sets a new password or deletes the member
// (the row alone). The first action that answers ends the request.
#include "frame/html.h"
#include "frame/ids.h"
#include "frame/page.h"
#include "frame/setup.h"
#include "members/addresses.h"
#include "members/member_password.h"
#include "members/member_rows.h"
#include "platform/db/database.h"

#include <optional>
#include <string>
#include <string_view>

namespace lanteva {
namespace members {
namespace {

// What one request asks for, settled before any action runs: xs_list tests the two flags and hands
// the values on as they were sent, still unparsed.
struct StudentRecordRequest {
  bool set_password = false;  // action "pass" with a pssid
  Variant password_member, new_password;
  bool delete_member = false;  // deid "yes" with a delid, from the query string
  Variant deleted_member;
  Variant shown_member;  // id
};

// The plain request(...) lookups search the query string and the posted form alike. The password
// form needs that: its address carries action and pssid, while j_password arrives in the body.
StudentRecordRequest read_student_record_request(const host::Request& request) {
  StudentRecordRequest read;
  read.password_member = request("pssid");
  read.new_password = request("j_password");
  // The action must be exactly "pass", neither trimmed nor lower-cased. Without a pssid the flag
  // stays false and the request simply shows a record.
  read.set_password = text_of(request("action")) == "pass" && !text_of(read.password_member).empty();
  // The deletion comes from the page's own link: a cookie of the same name
  // must not delete anybody.
  read.deleted_member = request.QueryString("delid");
  // "?deid=yes&delid=17" sets the flag; "?deid=yes" alone does not, so an empty id never reaches
  // the deletion.
  read.delete_member = text_of(request.QueryString("deid")) == "yes" && !text_of(read.deleted_member).empty();
  read.shown_member = request("id");
  return read;
}

constexpr std::string_view not_found =
    "<Script Language=JavaScript>alert('所查看会员已被删除！');history.go(-1);</Script></body></html>";

// The row must already stand on a record, which write_record_or_not_found checks first. Column
// values go out through text, fixed markup through raw; j_id, the table's numeric key, is the one
// column value written raw.
void write_student_record(frame::Html& out, const db::RecordSet& row) {
  const std::string id = text_of(row["j_id"]);
  const auto open_line = [&](std::string_view label) {
    out.raw("<tr><td width=\"120\" align=\"right\">").raw(label).raw("</td><td>");
  };
  const auto close_line = [&] { out.raw("</td></tr>\r\n"); };
  const auto line = [&](std::string_view label, std::string_view column) {
    open_line(label);
    out.text(row[column]);
    close_line();
  };
  // Label and markup are both written raw, so pass only literals here and leave stored values to
  // line.
  const auto markup_line = [&](std::string_view label, std::string_view markup) {
    open_line(label);
    out.raw(markup);
    close_line();
  };
  // zt and sex compare as the texts "0" and "1"; no value matches neither.
  const auto is_text = [&](std::string_view column, std::string_view value) {
    // The null test comes first, so a null zt is no match and the status line takes its second
    // wording.
    return !row[column].is_null() && text_of(row[column]) == value;
  };
  const Variant& sex = row["sex"];
  // Whatever is present and not "1" counts as male: 0 gives 男, 1 gives 女. A null or empty sex also
  // ends up as 女, because male needs a value.
  const bool male = !sex.is_null() && !sex.is_empty() && text_of(sex) != "1";
  // fs is not the j_f_s kind: this page sends 1 although students are stored as 2, and the teacher
  // record sends 2.
  const frame::Link movements{"use.asp", {{"fs", "1"}, {"j_name", text_of(row["j_name"])}, {"xfid", id}}};

  out.raw("<html>\r\n<head>\r\n"
          "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\r\n"
          "<title>学员注册资料管理</title>\r\n"
          "<link href=\"/vemo/admin_denglu/Image/rivel.css\" rel=\"stylesheet\" type=\"text/css\">\r\n"
          "<script language=javascript>\r\nfunction deleteMe()\r\n{\r\n"
          "  if (confirm(\"确定删除？可是恢复不了的啊。\")) window.location = \"xs_list.asp?deid=yes&delid=");
  // The id lands inside a quoted script string, so it has to stay plain digits.
  out.raw(id).raw("\";\r\n}\r\n</script>\r\n</head>\r\n");
  out.raw("<body background=\"/vemo/admin_denglu/images/bg.gif\">\r\n");
  out.raw("<table width=\"79%\" border=\"0\" align=\"center\" cellpadding=\"3\" cellspacing=\"0\" "
          "background=\"/vemo/admin_denglu/images/bg1.gif\">\r\n<tr><td>查看-学生[<b><font color=\"#FF0000\">");
  out.text(row["j_name"]).raw("</font></b>]资料</td><td align=\"right\">来自").text(row["chenshi"]).raw("，");
  out.text(row["addr"]).raw("。</td></tr>\r\n</table>\r\n");
  // The separator is &amp; here because this is an attribute value; the script above uses a bare &
  // since script text is not entity-decoded.
  out.raw("<form name=\"form2\" method=\"post\" action=\"xs_list.asp?action=pass&amp;pssid=").raw(id).raw("\">\r\n");
  out.raw("<table width=\"79%\" border=\"1\" align=\"center\" cellpadding=\"3\" cellspacing=\"0\" "
          "bgcolor=\"#FFFFFF\" bordercolor=\"#CCCCCC\">\r\n");
  line("用户名", "j_name");
  line("类 别：", "j_namezhen");
  // The field starts blank because the record query does not read j_password, so there is no
  // current value to show.
  markup_line("登陆密码：", "<input type=\"text\" name=\"j_password\" value=\"\"> 直接输入要改的密码。"
                           "<input type=\"submit\" name=\"Submit\" value=\"修改密码\">");
  markup_line("状态：", is_text("zt", "0") ? "聘家教状态" : "不聘家教状态");
  markup_line("学员性别：", male ? "男" : "女");
  line("出生年月：", "birthday");
  line("学习科目：", "FirstJob");
  line("现读年级：", "student_nj");
  line("所住地区：", "addr");
  line("所住街道：", "addr1");
  // Opened and closed by hand because the unit follows the value in the same cell.
  open_line("愿意支付费：");
  out.text(row["writer"]).raw("人民币/每小时");
  close_line();
  line("家教要求：", "student_yaoqiu");
  line("学员学习情况：", "student_qk");
  line("上课时间和上课内容：", "student_timeandnr");
  out.raw("<tr><td colspan=\"3\" align=\"center\"><b>重要联系方式</b></td></tr>\r\n");
  line("家里电话：", "tel");
  line("手机号码：", "mobile");
  line("EMAIL：", "email");
  line("父母姓名：", "student_father");
  out.raw("<tr><td width=\"120\" align=\"right\">拥有虚拟币</td><td><font color=\"#FF0000\">").text(row["zj"]);
  out.raw("个</font></td><td></td></tr>\r\n");
  out.raw("</table>\r\n</form>\r\n");
  out.raw("<table width=\"79%\" border=\"0\" align=\"center\"><tr><td align=\"center\">"
          "<input type=\"button\" class=\"anniu\" name=\"submit1\" value=\"删  除\" onclick=\"deleteMe()\"> "
          "<input type=\"button\" class=\"anniu\" name=\"Submit2\" value=\"消  费\" onclick=\"location.href='");
  out.href(movements);  // percent-encoded: no quote of the string survives in it
  out.raw("'\"> "
          "<input type=\"button\" class=\"anniu\" name=\"Submit2\" value=\"返  回\" onclick=\"history.back()\">"
          "</td></tr></table>\r\n</body>\r\n</html>\r\n");
}

// Each column write_student_record reads has to be listed here, so a new line needs its column
// added too. There is no condition on j_f_s: a teacher's id opens as well, under the student
// labels.
constexpr std::string_view record_columns =
    "SELECT j_id, j_name, chenshi, addr, j_namezhen, zt, sex, birthday, FirstJob, student_nj, addr1, writer, "
    "student_yaoqiu, student_qk, student_timeandnr, tel, mobile, email, student_father, zj "
    "FROM j_user WHERE j_id = ?";

void write_record_or_not_found(host::Response& response, db::Database& database, const Variant& member) {
  // An id that is no whole number never reaches the database: "17" is queried, "abc" gets a
  // default record set, and !id is tested before that set is asked for eof.
  const std::optional<std::int32_t> id = frame::parse_id(member);
  const db::RecordSet row = id ? database.query(record_columns, {*id}) : db::RecordSet();
  if (!id || row.eof()) {
    response.Write(not_found);
    return;
  }
  frame::Html out(response);
  write_student_record(out, row);
}

}  // namespace
}  // namespace members

void setup::xs_list() {
  frame::Page page = frame::open_page(*this);
  db::Database& database = *page.database;
  const members::StudentRecordRequest request = members::read_student_record_request(page.request);

  // A password change answers with its own script, and End stops the request there, so neither a
  // deletion nor the record can follow it.
  if (request.set_password) {
    page.response.Write(members::set_password(database, members::addresses::student_record, request.password_member,
                                          request.new_password));
    page.response.End();
  }
  // Redirects only when a row was reported deleted. Otherwise control goes on to the record of id,
  // which the page's own delete link does not send.
  if (request.delete_member && members::delete_member_row(database, request.deleted_member)) {
    page.response.Redirect(members::addresses::student_list);
  }
  members::write_record_or_not_found(page.response, database, request.shown_member);
}

}  // namespace lanteva
