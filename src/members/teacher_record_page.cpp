// The teacher record "ls_list.asp": one member's record with the teacher
// labels, where the head office sets a new password and the level, removes
// a picture so that a new one can be uploaded, and deletes the member with
// its picture files. Actions run in this order, before the record.
#include "frame/alert.h"
#include "frame/page.h"
#include "frame/setup.h"
#include "members/addresses.h"
#include "members/member_password.h"
#include "members/member_pictures.h"
#include "members/member_values.h"
#include "members/page_text.h"
#include "platform/db/database.h"
#include "platform/db/sql_writer.h"
#include "platform/vb_text.h"

#include <optional>
#include <string>
#include <string_view>

namespace lanteva {
namespace members {
namespace {

struct TeacherRecordRequest {
  bool remove_picture = false;  // del "delet"
  Variant removal_member;       // id, query string, trimmed
  std::string lpic;             // GGG
  bool delete_member = false;   // deid "yes" with a delid
  Variant deleted_member;       // GGG("delid")
  bool set_password = false;    // action "pass" with a pssid
  Variant password_member, new_password;
  bool set_level = false;       // action "jiebi"
  Variant level_member;         // jbid, query string, trimmed
  std::string level;            // form, trimmed
  Variant shown_member;         // id, combined lookup
};

std::string trimmed_query(const host::Request& request, std::string_view key) {
  return Trim(text_of(request.QueryString(key)));
}

TeacherRecordRequest read_teacher_record_request(setup& page) {
  const host::Request& request = *page.Request;
  TeacherRecordRequest read;
  read.remove_picture = trimmed_query(request, "del") == "delet";
  read.removal_member = Variant(trimmed_query(request, "id"));
  read.lpic = text_of(page.GGG(Variant("lpic")));
  read.delete_member = trimmed_query(request, "deid") == "yes" && !trimmed_query(request, "delid").empty();
  read.deleted_member = page.GGG(Variant("delid"));
  read.set_password = text_of(request("action")) == "pass" && !text_of(request("pssid")).empty();
  read.password_member = request("pssid");
  read.new_password = request("j_password");
  read.set_level = trimmed_query(request, "action") == "jiebi";
  read.level_member = Variant(trimmed_query(request, "jbid"));
  read.level = Trim(text_of(request.Form("jiebi")));
  read.shown_member = request("id");
  return read;
}

std::string set_level(db::Database& database, const Variant& member, const std::string& level) {
  const std::optional<std::int32_t> id = member_id_of(member);
  if (!id || db::update_rows(database, "j_user", {{"jiebi", level}}, db::equal_to("j_id", *id)) == 0) {
    return move_to(record_address(addresses::teacher_record, member));
  }
  return frame::alert_and_go("级别修改成功！！请点确定", "ls_list.asp?id=" + std::to_string(*id));
}

constexpr std::string_view not_found =
    "<Script Language=JavaScript>alert('所查看会员已被删除！');history.go(-1);</Script></body></html>";

// ---- The record --------------------------------------------------------

constexpr std::string_view record_head =
    "<html>\r\n<head>\r\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\r\n"
    "<title>老师注册资料管理</title>\r\n"
    "<link href=\"/vemo/admin_denglu/Image/rivel.css\" rel=\"stylesheet\" type=\"text/css\">\r\n";

std::string client_functions(const std::string& id) {
  return "<script language=javascript>\r\n"
         "function deleteMe()\r\n{\r\n"
         "  if (confirm(\"确定删除？可是恢复不了的啊。\")) location.href = \"ls_list.asp?deid=yes&delid=" +
         id +
         "\";\r\n}\r\n"
         "function checkImage()\r\n{\r\n"
         "  var form = (window.event && window.event.target) || document.forms[\"form\"];\r\n"
         "  var name = form.file.value;\r\n"
         "  if (name == \"\") { alert(\"请点击浏览按钮，选择您要上传的图片文件!\"); return false; }\r\n"
         "  name = name.toLowerCase();\r\n"
         "  var ends = function (tail) { return name.length >= tail.length && "
         "name.substring(name.length - tail.length) == tail; };\r\n"
         "  if (!(ends(\".jpg\") || ends(\".gif\") || ends(\".bmp\") || ends(\".jpeg\"))) {\r\n"
         "    alert(\"请选择jpg或gif或BMP或JPEG格式的图片文件!\"); return false;\r\n  }\r\n"
         "  return true;\r\n}\r\n"
         "</script>\r\n</head>\r\n";
}

class RecordWriter {
 public:
  RecordWriter(const db::RecordSet& row, std::string page_address)
      : row_(row), id_(text_of(row["j_id"])), page_address_(std::move(page_address)) {}

  std::string text(std::string_view column) const { return as_text(text_of(row_[column])); }

  std::string line(std::string_view label, const std::string& value, const std::string& beside = "") const {
    return "<tr><td width=\"110\" align=\"right\">" + std::string(label) + "</td><td>" + value + "</td>" +
           beside + "</tr>\r\n";
  }

  std::string removal_button(std::string_view lpic) const {
    return "<input type=\"button\" name=\"submit2\" value=\"重 新 上 传\" onclick=\"location.href='ls_list.asp?id=" +
           id_ + "&amp;del=delet&amp;lpic=" + std::string(lpic) + "'\">";
  }

  // Beside the first ten lines: the photo, or the upload form when the
  // member has none of its own; nothing at all when pic has no value.
  std::string photo_cell() const {
    std::string out = "<td rowspan=\"10\" width=\"130\" align=\"center\" valign=\"top\">";
    const Variant& pic = row_["pic"];
    if (!pic.is_null()) {
      const std::string path = text_of(pic);
      if (path.empty()) {
        out += "<img src=\"../images/no.jpg\"><br>" + upload_form(1, id_, page_address_);
      } else {
        out += "<img src=\"" + as_text(path) + "\" width=\"120\" height=\"140\"><br>";
        out += path == addresses::placeholder_photo ? upload_form(1, id_, page_address_) : removal_button("ppic");
      }
    }
    return out + "</td>";
  }

  // Beside lines 11 to 18: the second picture, or its upload form.
  std::string second_picture_cell() const {
    std::string out = "<td rowspan=\"8\" align=\"center\" valign=\"top\">";
    const Variant& jl = row_["jl"];
    if (!jl.is_null() && !text_of(jl).empty()) {
      out += "<img src=\"" + text("jl") + "\" width=\"107\" height=\"133\"><br>" + removal_button("lp");
    } else {
      out += "<img src=\"../images/jl.gif\" width=\"107\" height=\"133\">" + upload_form(2, id_, page_address_);
    }
    return out + "</td>";
  }

  std::string vip_state() const {
    const std::optional<double> vip = TryCDbl(row_["vip"]);
    if (vip && *vip == 0) return "会员还不是VIP";
    return text("yush") + "个月" + text("vipa") + "至" + text("vipb");
  }

  std::string record() const {
    std::string out;
    out += "<body background=\"/vemo/admin_denglu/images/bg.gif\">\r\n";
    out += "<table width=\"600\" border=\"0\" align=\"center\" cellpadding=\"3\" cellspacing=\"0\">\r\n<tr><td>查看[<b><font "
           "color=\"#FF0000\">" +
           text("j_name") + "</font></b>]资料</td><td align=\"right\">来自" + text("chenshi") + "，" + text("addr") +
           "。</td></tr>\r\n</table>\r\n";
    out += "<table width=\"600\" border=\"1\" align=\"center\" cellpadding=\"3\" cellspacing=\"0\" "
           "bordercolor=\"#CCCCCC\">\r\n";
    out += line("户名：", text("j_name"), photo_cell());
    out += line("姓&nbsp;&nbsp;名：", text("j_namezhen"));
    out += "<tr><td width=\"110\" align=\"right\" rowspan=\"2\">登陆密码：</td><td><form name=\"form2\" "
           "method=\"post\" action=\"?action=pass&amp;pssid=" +
           id_ +
           "\"><input type=\"text\" name=\"j_password\" value=\"\"> <input type=\"submit\" name=\"Submit\" "
           "value=\"修改密码\"></form></td></tr>\r\n";
    out += "<tr><td>直接输入要改的密码。</td></tr>\r\n";
    out += line("状&nbsp;&nbsp;态：", text_of(row_["zt"]) == "0" ? "找家教状态" : "不找家教状态");
    out += line("老师性别：", sex_label(row_["sex"]));
    out += line("出生年月：", text("birthday"));
    out += line("身&nbsp;份&nbsp;证：", text("shenfenzheng"));
    out += line("现在身份：", text("shenfen"));
    out += line("政治面貌：", text("zzmm"));
    out += line("首教科目：", text("FirstJob"), second_picture_cell());
    out += line("备教科目：", text("secjob"));
    out += line("普通话程度：", text("pthua"));
    out += line("收费标准：", text("writer") + "元");
    out += line("所在学校：", text("school"));
    out += line("外语特长：", text("language"));
    out += line("所住地区：", text("addr"));
    out += line("校外住所：", text("addr1"));
    out += line("国藉：", text("guoji"));
    out += line("特长：", text("techang"));
    out += line("可授课区域：", text("skaddr"));
    out += line("授课区域描述：", text("skmaddr"));
    out += line("可授课时间：", as_text(chosen_slots(row_["tteachtime"]) + "," + text_of(row_["tteachtime1"])));
    out += line("辅导经验:", text("fdjingyan") + "年");
    out += line("级别：", "<form name=\"form3\" method=\"post\" action=\"?action=jiebi&amp;jbid=" + id_ +
                              "\"><input type=\"text\" name=\"jiebi\" id=\"jiebi\" size=\"3\" value=\"" +
                              text("jiebi") + "\">级/" + text("userds") +
                              "点 <input type=\"submit\" name=\"button\" id=\"button\" value=\"修 改\"></form>");
    out += "<tr><td colspan=\"3\" align=\"center\"><b>重要联系方式</b></td></tr>\r\n";
    out += line("家里电话：", text("tel"));
    out += line("手机号码：", text("mobile"));
    out += line("EMAIL：", text("email"));
    out += line("MSN：", text("msn"));
    out += line("QQ：", text("qq"));
    out += line("拥有虚拟币：", "<font color=\"#FF0000\">" + text("zj") + "个</font>");
    out += line("VIP状态：", vip_state());
    // Percent-encoded, so no quote of the script string survives in it.
    const frame::Link movements{"use.asp", {{"fs", "2"}, {"j_name", text_of(row_["j_name"])}, {"xfid", id_}}};
    out += "<tr><td colspan=\"3\" align=\"center\">"
           "<input type=\"button\" name=\"submit1\" value=\"删  除\" onclick=\"deleteMe()\"> "
           "<input type=\"button\" name=\"submit1\" value=\"消  费\" onclick=\"location.href='" +
           frame::href_of(movements) +
           "'\"> "
           "<input type=\"button\" name=\"Submit2\" value=\"返  回\" onclick=\"history.back()\">"
           "</td></tr>\r\n";
    out += "</table>\r\n</body>\r\n</html>\r\n";
    return out;
  }

  const std::string& id() const { return id_; }

 private:
  const db::RecordSet& row_;
  std::string id_;
  std::string page_address_;
};

constexpr std::string_view record_columns =
    "SELECT j_id, j_name, chenshi, addr, pic, j_namezhen, zt, sex, birthday, shenfenzheng, shenfen, zzmm, "
    "FirstJob, jl, secjob, pthua, writer, school, \"language\", addr1, guoji, techang, skaddr, skmaddr, "
    "tteachtime, tteachtime1, fdjingyan, jiebi, userds, tel, mobile, email, msn, qq, zj, vip, yush, vipa, vipb "
    "FROM j_user WHERE j_id = ?";

void write_teacher_record(host::Response& response, db::Database& database, const Variant& member,
                          const std::string& page_address) {
  const std::optional<std::int32_t> id = member_id_of(member);
  const db::RecordSet row = id ? database.query(record_columns, {*id}) : db::RecordSet();
  if (!id || row.eof()) {
    response.Write(not_found);
    return;
  }
  const RecordWriter writer(row, page_address);
  response.Write(record_head);
  response.Write(client_functions(writer.id()));
  response.Write(writer.record());
}

}  // namespace
}  // namespace members

void setup::ls_list() {
  frame::Page page = frame::open_page(*this);
  db::Database& database = *page.database;
  const members::TeacherRecordRequest request = members::read_teacher_record_request(*this);
  Variant file_system("Scripting.FileSystemObject");

  if (request.remove_picture) {
    id = Variant(CLng(request.removal_member));  // not a whole number: the host reports the error
    const members::PictureRemoval removal = members::removal_asked("", request.lpic);
    if (IsObjInstalled(file_system)) members::remove_pictures(database, page.server, CLng(id), removal);
  }

  if (request.delete_member) {
    id = Variant(CLng(request.deleted_member));
    if (!IsObjInstalled(file_system)) {
      // The member is still there: say so rather than land on the list.
      page.response.Write("<script language=javascript>history.back();</script>");
      page.response.End();
    }
    members::remove_pictures(database, page.server, CLng(id), members::PictureRemoval::whole_member);
    page.response.Redirect(members::addresses::teacher_list);
  }

  if (request.set_password) {
    page.response.Write(members::set_password(database, members::addresses::teacher_record, request.password_member,
                                          request.new_password));
    page.response.End();
  }

  if (request.set_level) {
    page.response.Write(members::set_level(database, request.level_member, request.level));
    page.response.End();
  }

  members::write_teacher_record(page.response, database, request.shown_member,
                                text_of(page.request.ServerVariables("URL")));
}

}  // namespace lanteva
