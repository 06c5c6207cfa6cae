// The teacher record "ls_list.asp": one member's record with the teacher
// labels, where the head office sets a new password and the level, removes
// a picture so that a new one can be uploaded, and deletes the member with
// its picture files. Actions run in this order, before the record.
#include "frame/alert.h"
#include "frame/html.h"
#include "frame/ids.h"
#include "frame/page.h"
#include "frame/setup.h"
#include "members/addresses.h"
#include "members/member_password.h"
#include "members/member_pictures.h"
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

// All input of one request, read before any action runs. More than one flag may be set; ls_list
// tests them in a fixed order.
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

// Gathers the input of the page's links and of its two forms. Both forms put the action and member
// id in their address and the typed value in the body, so each value is read from where its form
// puts it.
TeacherRecordRequest read_teacher_record_request(setup& page) {
  const host::Request& request = *page.Request;
  TeacherRecordRequest read;
  // "delet" is the exact word removal_button writes; change the two together.
  read.remove_picture = trimmed_query(request, "del") == "delet";
  read.removal_member = Variant(trimmed_query(request, "id"));
  read.lpic = text_of(page.GGG(Variant("lpic")));
  // Both deid and delid must stand in the query string, so a cookie of either name cannot set the
  // flag.
  read.delete_member = trimmed_query(request, "deid") == "yes" && !trimmed_query(request, "delid").empty();
  read.deleted_member = page.GGG(Variant("delid"));
  // The action is compared as sent, without trimming, unlike the level action below.
  read.set_password = text_of(request("action")) == "pass" && !text_of(request("pssid")).empty();
  read.password_member = request("pssid");
  read.new_password = request("j_password");
  read.set_level = trimmed_query(request, "action") == "jiebi";
  read.level_member = Variant(trimmed_query(request, "jbid"));
  // Read from the posted body alone, since jiebi is also the action's name in the address.
  read.level = Trim(text_of(request.Form("jiebi")));
  // The same id that removal_button puts in its link, so after a removal the page shows that
  // member again.
  read.shown_member = request("id");
  return read;
}

// Returns the script to send, not a status. The level is stored as the trimmed text, jiebi being a
// TEXT column.
std::string set_level(db::Database& database, const Variant& member, const std::string& level) {
  const std::optional<std::int32_t> id = frame::parse_id(member);
  // The test for no id comes first, so the update never runs without one. Zero updated rows means
  // no such member; both cases go back to the record address of the id as sent.
  if (!id || db::update_rows(database, "j_user", {{"jiebi", level}}, db::equal_to("j_id", *id)) == 0) {
    return move_to(record_address(addresses::teacher_record, member));
  }
  // Built from the parsed number, so only digits enter the script string.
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

// Closes the head that record_head opens, so it must be written right after it. The id goes
// unescaped into a script string and has to be digits. checkImage wants a form with an input named
// file and compares the lower-cased ending: "Photo.JPG" passes, while "a.png" raises the alert and
// returns false, as does an empty choice.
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

// Writes the body of one record. It keeps references to the output and the row, so both must
// outlive it; write_teacher_record holds all three as locals.
class RecordWriter {
 public:
  // Reads j_id at once, so the row must stand on a record before a writer is made.
  RecordWriter(frame::Html& out, const db::RecordSet& row, std::string page_address)
      : out_(out), row_(row), id_(text_of(row["j_id"])), page_address_(std::move(page_address)) {}

  // Starts a row and leaves its second cell open, so that a caller can write several pieces before
  // close_line ends cell and row.
  void open_line(std::string_view label) const {
    out_.raw("<tr><td width=\"110\" align=\"right\">").raw(label).raw("</td><td>");
  }
  void close_line() const { out_.raw("</td></tr>\r\n"); }
  // A line showing one column's value.
  void line(std::string_view label, std::string_view column) const {
    open_line(label);
    out_.text(row_[column]);
    close_line();
  }
  // Nothing is escaped here: pass literals or fixed labels such as sex_label's, never a stored
  // value.
  void markup_line(std::string_view label, std::string_view markup) const {
    open_line(label);
    out_.raw(markup);
    close_line();
  }

  // lpic names the picture to drop, "ppic" for the photo and "lp" for the second one. The link
  // also carries id, so the same request removes the picture and then shows the record, where the
  // upload form can take the button's place.
  void removal_button(std::string_view lpic) const {
    out_.raw("<input type=\"button\" name=\"submit2\" value=\"重 新 上 传\" onclick=\"location.href='ls_list.asp?id=");
    out_.raw(id_).raw("&amp;del=delet&amp;lpic=").raw(lpic).raw("'\">");
  }

  // Beside the first ten lines: the photo, or the upload form when the
  // member has none of its own; nothing at all when pic has no value.
  void photo_cell() const {
    // The ten rows run from 户名 to 政治面貌, the password taking two of them. Adding or dropping a line
    // in that stretch means changing this rowspan.
    out_.raw("<td rowspan=\"10\" width=\"130\" align=\"center\" valign=\"top\">");
    const Variant& pic = row_["pic"];
    if (!pic.is_null()) {
      const std::string path = text_of(pic);
      // An empty path is not the same as null: it shows the stock image with an upload form, while
      // null leaves the cell blank.
      if (path.empty()) {
        out_.raw("<img src=\"../images/no.jpg\"><br>").raw(upload_form(1, id_, page_address_));
      } else {
        out_.raw("<img src=\"").text(path).raw("\" width=\"120\" height=\"140\"><br>");
        // The placeholder is displayed like a photo but gets the upload form, so no removal is
        // offered for it. A path of the member's own gets the removal button instead.
        if (path == addresses::placeholder_photo) {
          out_.raw(upload_form(1, id_, page_address_));
        } else {
          removal_button("ppic");
        }
      }
    }
    out_.raw("</td>");
  }

  // Beside lines 11 to 18: the second picture, or its upload form.
  void second_picture_cell() const {
    // Eight rows, from 首教科目 to 校外住所; keep the number in step with the lines between them.
    out_.raw("<td rowspan=\"8\" align=\"center\" valign=\"top\">");
    const Variant& jl = row_["jl"];
    // Null and empty are treated alike here, unlike in photo_cell: both give the stock image and
    // the upload form.
    if (!jl.is_null() && !text_of(jl).empty()) {
      out_.raw("<img src=\"").text(jl).raw("\" width=\"107\" height=\"133\"><br>");
      removal_button("lp");
    } else {
      // Kind 2 asks for the second picture's form; photo_cell passes 1.
      out_.raw("<img src=\"../images/jl.gif\" width=\"107\" height=\"133\">").raw(upload_form(2, id_, page_address_));
    }
    out_.raw("</td>");
  }

  void vip_state() const {
    // Only a vip that converts to 0 is reported as no VIP. Any other value, and one that gives no
    // number, goes on to the period: a yush of 6 prints 6个月, then vipa 至 vipb.
    const std::optional<double> vip = TryCDbl(row_["vip"]);
    if (vip && *vip == 0) {
      out_.raw("会员还不是VIP");
      return;
    }
    out_.text(row_["yush"]).raw("个月").text(row_["vipa"]).raw("至").text(row_["vipb"]);
  }

  // The order of the lines is part of the layout, since the two picture cells span fixed numbers
  // of rows.
  void record() const {
    out_.raw("<body background=\"/vemo/admin_denglu/images/bg.gif\">\r\n");
    out_.raw("<table width=\"600\" border=\"0\" align=\"center\" cellpadding=\"3\" cellspacing=\"0\">\r\n<tr><td>查看[<b><font "
             "color=\"#FF0000\">");
    out_.text(row_["j_name"]).raw("</font></b>]资料</td><td align=\"right\">来自").text(row_["chenshi"]).raw("，");
    out_.text(row_["addr"]).raw("。</td></tr>\r\n</table>\r\n");
    out_.raw("<table width=\"600\" border=\"1\" align=\"center\" cellpadding=\"3\" cellspacing=\"0\" "
             "bordercolor=\"#CCCCCC\">\r\n");
    open_line("户名：");
    // The cell is closed by hand because the photo cell belongs to the same table row; close_line
    // would end the row too early.
    out_.text(row_["j_name"]).raw("</td>");
    photo_cell();
    out_.raw("</tr>\r\n");
    line("姓&nbsp;&nbsp;名：", "j_namezhen");
    // The label spans two rows, so the hint row below has no label cell. An address of only "?..."
    // keeps the current page and replaces its whole query string.
    out_.raw("<tr><td width=\"110\" align=\"right\" rowspan=\"2\">登陆密码：</td><td><form name=\"form2\" "
             "method=\"post\" action=\"?action=pass&amp;pssid=");
    out_.raw(id_).raw("\"><input type=\"text\" name=\"j_password\" value=\"\"> <input type=\"submit\" name=\"Submit\" "
                      "value=\"修改密码\"></form></td></tr>\r\n");
    out_.raw("<tr><td>直接输入要改的密码。</td></tr>\r\n");
    // Only "0" reads as looking for work; every other value takes the second wording.
    markup_line("状&nbsp;&nbsp;态：", text_of(row_["zt"]) == "0" ? "找家教状态" : "不找家教状态");
    markup_line("老师性别：", sex_label(row_["sex"]));
    line("出生年月：", "birthday");
    line("身&nbsp;份&nbsp;证：", "shenfenzheng");
    line("现在身份：", "shenfen");
    line("政治面貌：", "zzmm");
    open_line("首教科目：");
    // Closed by hand again, to put the second picture in this row, the eleventh.
    out_.text(row_["FirstJob"]).raw("</td>");
    second_picture_cell();
    out_.raw("</tr>\r\n");
    line("备教科目：", "secjob");
    line("普通话程度：", "pthua");
    open_line("收费标准：");
    out_.text(row_["writer"]).raw("元");
    close_line();
    line("所在学校：", "school");
    line("外语特长：", "language");
    line("所住地区：", "addr");
    line("校外住所：", "addr1");
    line("国藉：", "guoji");
    line("特长：", "techang");
    line("可授课区域：", "skaddr");
    line("授课区域描述：", "skmaddr");
    open_line("可授课时间：");
    // The two parts are joined first and written through text as one. The comma appears even when
    // one side is empty.
    out_.text(chosen_slots(row_["tteachtime"]) + "," + text_of(row_["tteachtime1"]));
    close_line();
    open_line("辅导经验:");
    out_.text(row_["fdjingyan"]).raw("年");
    close_line();
    open_line("级别：");
    // A form of its own, apart from the password form: jbid travels in the address, the typed
    // level in the body.
    out_.raw("<form name=\"form3\" method=\"post\" action=\"?action=jiebi&amp;jbid=").raw(id_).raw("\">");
    // Filled with the stored level, so submitting it untouched writes the same level back. userds
    // is only displayed.
    out_.text_field("type=\"text\" name=\"jiebi\" id=\"jiebi\" size=\"3\"", row_["jiebi"]).raw("级/");
    out_.text(row_["userds"]).raw("点 <input type=\"submit\" name=\"button\" id=\"button\" value=\"修 改\"></form>");
    close_line();
    out_.raw("<tr><td colspan=\"3\" align=\"center\"><b>重要联系方式</b></td></tr>\r\n");
    line("家里电话：", "tel");
    line("手机号码：", "mobile");
    line("EMAIL：", "email");
    line("MSN：", "msn");
    line("QQ：", "qq");
    open_line("拥有虚拟币：");
    out_.raw("<font color=\"#FF0000\">").text(row_["zj"]).raw("个</font>");
    close_line();
    open_line("VIP状态：");
    vip_state();
    close_line();
    // Percent-encoded, so no quote of the script string survives in it.
    const frame::Link movements{"use.asp", {{"fs", "2"}, {"j_name", text_of(row_["j_name"])}, {"xfid", id_}}};
    out_.raw("<tr><td colspan=\"3\" align=\"center\">"
             "<input type=\"button\" name=\"submit1\" value=\"删  除\" onclick=\"deleteMe()\"> "
             "<input type=\"button\" name=\"submit1\" value=\"消  费\" onclick=\"location.href='");
    out_.href(movements).raw("'\"> "
                             "<input type=\"button\" name=\"Submit2\" value=\"返  回\" onclick=\"history.back()\">"
                             "</td></tr>\r\n");
    out_.raw("</table>\r\n</body>\r\n</html>\r\n");
  }

  // Lets the head's script use the same id text as the body's links.
  const std::string& id() const { return id_; }

 private:
  frame::Html& out_;
  const db::RecordSet& row_;
  // Taken once as text because the removal links, the upload forms, the two edit forms and the
  // movements link all use it.
  std::string id_;
  std::string page_address_;
};

// Must name each column RecordWriter reads. "language" is quoted as in the table's definition.
// j_f_s is not tested, so a student's id also opens here, under the teacher labels.
constexpr std::string_view record_columns =
    "SELECT j_id, j_name, chenshi, addr, pic, j_namezhen, zt, sex, birthday, shenfenzheng, shenfen, zzmm, "
    "FirstJob, jl, secjob, pthua, writer, school, \"language\", addr1, guoji, techang, skaddr, skmaddr, "
    "tteachtime, tteachtime1, fdjingyan, jiebi, userds, tel, mobile, email, msn, qq, zj, vip, yush, vipa, vipb "
    "FROM j_user WHERE j_id = ?";

void write_teacher_record(host::Response& response, db::Database& database, const Variant& member,
                          const std::string& page_address) {
  const std::optional<std::int32_t> id = frame::parse_id(member);
  // "abc" gives no id and no query, only a default record set; the test below looks at id before
  // eof.
  const db::RecordSet row = id ? database.query(record_columns, {*id}) : db::RecordSet();
  if (!id || row.eof()) {
    response.Write(not_found);
    return;
  }
  frame::Html out(response);
  const RecordWriter writer(out, row, page_address);
  // The head and its script come first, since record starts with the body tag.
  out.raw(record_head).raw(client_functions(writer.id()));
  writer.record();
}

}  // namespace
}  // namespace members

// A removed picture falls through to the record, while the other three actions each end in a
// redirect or a finished answer.
void setup::ls_list() {
  frame::Page page = frame::open_page(*this);
  db::Database& database = *page.database;
  const members::TeacherRecordRequest request = members::read_teacher_record_request(*this);
  Variant file_system("Scripting.FileSystemObject");

  // Does not end the request: the record below is read afterwards and so shows the state after the
  // removal.
  if (request.remove_picture) {
    // This id is no local variable but the component's own member, so the assignment outlives this
    // block.
    id = Variant(CLng(request.removal_member));  // not a whole number: the host reports the error
    const members::PictureRemoval removal = members::removal_asked("", request.lpic);
    // Without the file system object nothing is removed, and the record appears with its picture
    // unchanged.
    if (IsObjInstalled(file_system)) members::remove_pictures(database, page.server, CLng(id), removal);
  }

  if (request.delete_member) {
    id = Variant(CLng(request.deleted_member));
    // Tested before anything is deleted. End has to stop the request here, or the removal below
    // would still run.
    if (!IsObjInstalled(file_system)) {
      // The member is still there: say so rather than land on the list.
      frame::Html(page.response).raw("<script language=javascript>history.back();</script>");
      page.response.End();
    }
    // Takes the picture files along with the member, where the student record deletes the row
    // alone.
    members::remove_pictures(database, page.server, CLng(id), members::PictureRemoval::whole_member);
    page.response.Redirect(members::addresses::teacher_list);
  }

  // Runs after the deletion, so a request asking for both never gets this far.
  if (request.set_password) {
    page.response.Write(members::set_password(database, members::addresses::teacher_record, request.password_member,
                                          request.new_password));
    page.response.End();
  }

  if (request.set_level) {
    // set_level chooses between the success message and the way back to the record; either way its
    // script is the whole answer.
    page.response.Write(members::set_level(database, request.level_member, request.level));
    page.response.End();
  }

  // The page's own address goes along for the upload forms, which get it as their last argument.
  members::write_teacher_record(page.response, database, request.shown_member,
                                text_of(page.request.ServerVariables("URL")));
}

}  // namespace lanteva
