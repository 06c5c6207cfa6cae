// The consultation page "sh_zxedit.asp": one consultation with its poster's
// details and every reply; the staff correct its title and text, or answer
// it in the head office's name. Both send the browser back to the list.
#include "activities/addresses.h"
#include "activities/markup.h"
#include "activities/record_ids.h"
#include "frame/alert.h"
#include "frame/setup.h"
#include "platform/date_time.h"
#include "platform/db/database.h"
#include "platform/vb_text.h"

#include <string>

namespace lanteva {

namespace {

// This page alone compares its captions trimmed.
constexpr std::string_view save_caption = "确 认 修 改";
constexpr std::string_view reply_caption = "回 复";

const char* const edit_head =
    "<html>\r\n<head>\r\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\r\n"
    "<title></title>\r\n"
    "<link href=\"Image/rivel.css\" rel=\"stylesheet\" type=\"text/css\">\r\n"
    "</head>\r\n<body>\r\n<p></p>\r\n<p></p>\r\n<p></p>\r\n";

const char* const edit_tail = "</body>\r\n</html>\r\n";

bool consultation_exists(db::Database& database, std::int32_t consultation_id) {
  return !database.scalar("SELECT id FROM j_zx WHERE id = ?", {Variant(consultation_id)}).is_empty();
}

std::string details_cell(const char* label, const Variant& value) {
  return "<td width=\"50%\">" + std::string(label) + activities::text(value) + "</td>";
}

std::string replies(db::Database& database, std::int32_t consultation_id) {
  db::RecordSet reply = database.query("SELECT z_content FROM j_zxh WHERE zx_id = ? ORDER BY id",
                                       {Variant(std::to_string(consultation_id))});
  std::string out;
  for (; !reply.eof(); reply.move_next()) {
    out += "<textarea name=\"re\" cols=\"60\" rows=\"4\">" + activities::text(reply["z_content"]) +
           "</textarea><br>\r\n";
  }
  return out;
}

std::string consultation_form(db::Database& database, std::int32_t consultation_id,
                              const db::RecordSet& consultation) {
  using activities::text;
  using activities::trimmed_text;
  std::string out =
      "<table width=\"510\" border=\"0\" align=\"center\" cellpadding=\"0\" cellspacing=\"0\">\r\n<tr><td>\r\n"
      "<form name=\"form1\" method=\"post\" action=\"?\">\r\n"
      "<input type=\"hidden\" name=\"id\" value=\"" + std::to_string(consultation_id) + "\">\r\n"
      "<table width=\"504\" border=\"0\" align=\"center\" cellpadding=\"3\" cellspacing=\"1\" bgcolor=\"#CFDDF1\">\r\n"
      "<tr><td height=\"25\" background=\"Image/lan1.gif\" class=\"t4\">修 改 咨 询 非 法 信 息</td></tr>\r\n"
      "<tr><td>发送者：<a href=\"" + std::string(activities::address::student_record) + "?id=" +
      text(consultation["j_id"]) + "\">" + trimmed_text(consultation["name"]) + "</a></td></tr>\r\n"
      "<tr><td>标题：<input name=\"title\" type=\"text\" size=\"55\" value=\"" + trimmed_text(consultation["title"]) +
      "\"></td></tr>\r\n"
      "<tr><td>内容：<br><textarea name=\"content\" cols=\"60\" rows=\"8\">" + trimmed_text(consultation["content"]) +
      "</textarea></td></tr>\r\n"
      "<tr><td><table width=\"100%\" border=\"0\" cellpadding=\"2\" cellspacing=\"0\" "
      "style=\"font-family: 宋体; font-size: 9pt\">\r\n"
      "<tr>" + details_cell("姓名：", consultation["name"]) + details_cell("咨询类别：", consultation["lb"]) + "</tr>\r\n"
      "<tr>" + details_cell("联系电话：", consultation["tel"]) + details_cell("E-MAIL ：", consultation["email"]) +
      "</tr>\r\n"
      "<tr>" + details_cell("登记时IP：", consultation["ip"]) + details_cell("咨询时间：", consultation["addtime"]) +
      "</tr>\r\n"
      "<tr><td colspan=\"2\">咨询内容：<font color=\"#FF0000\">" + text(consultation["content"]) +
      "</font></td></tr>\r\n"
      "</table></td></tr>\r\n"
      "<tr><td>管理员回复：<br><textarea name=\"z_content\" cols=\"60\" rows=\"4\"></textarea></td></tr>\r\n"
      "<tr><td>已下是会员回复：<br>\r\n";
  out += replies(database, consultation_id);
  out += "</td></tr>\r\n"
         "<tr><td align=\"center\"><input type=\"submit\" name=\"rgedit\" value=\" 回 复 \">&nbsp;"
         "<input type=\"submit\" name=\"edit\" value=\" 确 认 修 改 \"></td></tr>\r\n"
         "</table>\r\n</form>\r\n</td></tr>\r\n</table>\r\n";
  return out;
}

}  // namespace

void setup::sh_zxedit() {
  Conni = Application->get("connstr");
  const auto database = db::Database::open(text_of(Conni));
  const auto posted_id = activities::parse_record_id(text_of(Request->Form("id")));

  if (Trim(text_of(Request->Form("edit"))) == save_caption) {
    if (!posted_id) {
      Response->Write(frame::alert_back("咨询编号不正确，没有保存！"));
      return;
    }
    database->execute("UPDATE j_zx SET title = ?, content = ? WHERE id = ?",
                      {Variant(Trim(text_of((*Request)("title")))), Variant(Trim(text_of((*Request)("content")))),
                       Variant(*posted_id)});
    Response->Redirect(activities::address::consultation_list);
  }

  if (Trim(text_of(Request->Form("rgedit"))) == reply_caption) {
    // A reply belongs to a consultation: one that names none is not stored.
    if (!posted_id || !consultation_exists(*database, *posted_id)) {
      Response->Write(frame::alert_back("没有这条咨询，回复没有保存！"));
      return;
    }
    database->insert(
        "INSERT INTO j_zxh (zx_id, z_content, z_namezhen, z_open, z_htime) VALUES (?, ?, 'admin', 1, ?)",
        {Variant(std::to_string(*posted_id)), Variant(Trim(text_of(Request->Form("z_content")))), Variant(Now())},
        "id");
    Response->Redirect(activities::address::consultation_list);
  }

  Response->Write(edit_head);
  const auto shown_id = activities::parse_record_id(text_of(Request->QueryString("id")));
  if (!shown_id) {
    Response->Write(frame::alert_back("咨询编号不正确！"));
  } else {
    const db::RecordSet consultation = database->query(
        "SELECT j_id, name, title, content, lb, tel, email, ip, addtime FROM j_zx WHERE id = ?", {Variant(*shown_id)});
    if (consultation.eof()) {
      Response->Write("<p align='center' class='contents'>这条咨询已经不存在。</p>\r\n");
    } else {
      Response->Write(consultation_form(*database, *shown_id, consultation));
    }
  }
  Response->Write(edit_tail);
}

}  // namespace lanteva
