// The consultation page "sh_zxedit.asp": one consultation with its poster's
// details and every reply; the staff correct its title and text, or answer
// it in the head office's name. Both send the browser back to the list.
#include "activities/addresses.h"
#include "activities/markup.h"
#include "activities/row_statements.h"
#include "frame/alert.h"
#include "frame/ids.h"
#include "frame/page.h"
#include "platform/date_time.h"
#include "platform/vb_text.h"

#include <string>

namespace lanteva {

namespace {

// This page alone compares its captions trimmed.
constexpr std::string_view save_caption = "确 认 修 改";
// The button's value has a blank at each end, which the trim in sh_zxedit takes off; the blank
// between the characters stays and must match. A new caption has to be changed here and in the
// form.
constexpr std::string_view reply_caption = "回 复";

const char* const edit_head =
    "<html>\r\n<head>\r\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\r\n"
    "<title></title>\r\n"
    "<link href=\"Image/rivel.css\" rel=\"stylesheet\" type=\"text/css\">\r\n"
    "</head>\r\n<body>\r\n<p></p>\r\n<p></p>\r\n<p></p>\r\n";

// Reads only the id, as the answer depends on nothing but whether a row came back.
bool consultation_exists(db::Database& database, std::int32_t consultation_id) {
  return !activities::query_where(database, "SELECT id FROM j_zx", db::equal_to("id", Variant(consultation_id))).eof();
}

// The label is markup from this file and goes out as it stands; the value comes from the database
// and goes through text().
void write_details_cell(frame::Html& out, const char* label, const Variant& value) {
  out.raw("<td width=\"50%\">").raw(label).text(value).raw("</td>");
}

// The columns are looked up by name, so each one given here must be in the SELECT list of
// sh_zxedit.
void write_details_row(frame::Html& out, const db::RecordSet& consultation, const char* label1, const char* column1,
                       const char* label2, const char* column2) {
  out.raw("<tr>");
  write_details_cell(out, label1, consultation[column1]);
  write_details_cell(out, label2, consultation[column2]);
  out.raw("</tr>\r\n");
}

void write_replies(frame::Html& out, db::Database& database, std::int32_t consultation_id) {
  // zx_id is compared as text because the reply is stored with the number turned into text:
  // consultation 12 is looked up as "12". Both places must keep the same form.
  db::RecordSet reply = activities::query_where(database, "SELECT z_content FROM j_zxh",
                                                db::equal_to("zx_id", Variant(std::to_string(consultation_id))),
                                                "ORDER BY id");
  // One box for each reply, in the order of their ids; a consultation without replies adds nothing
  // to the form.
  for (; !reply.eof(); reply.move_next()) {
    out.text_area("name=\"re\" cols=\"60\" rows=\"4\"", reply["z_content"]).raw("<br>\r\n");
  }
}

void write_consultation_form(frame::Html& out, db::Database& database, std::int32_t consultation_id,
                             const db::RecordSet& consultation) {
  using activities::trimmed;
  // The form posts to "?", which drops the query string the page was opened with. The id therefore
  // travels in the hidden field, and sh_zxedit reads it from the form when saving but from the
  // query string when showing.
  out.raw("<table width=\"510\" border=\"0\" align=\"center\" cellpadding=\"0\" cellspacing=\"0\">\r\n<tr><td>\r\n"
          "<form name=\"form1\" method=\"post\" action=\"?\">\r\n")
      .hidden_field("id", std::to_string(consultation_id))
      .raw("\r\n"
           "<table width=\"504\" border=\"0\" align=\"center\" cellpadding=\"3\" cellspacing=\"1\" "
           "bgcolor=\"#CFDDF1\">\r\n"
           "<tr><td height=\"25\" background=\"Image/lan1.gif\" class=\"t4\">修 改 咨 询 非 法 信 息</td></tr>\r\n"
           "<tr><td>发送者：");
  activities::write_link(out, activities::record_link(activities::address::student_record, consultation["j_id"]),
                         trimmed(consultation["name"]));
  out.raw("</td></tr>\r\n<tr><td>标题：")
      .text_field("name=\"title\" type=\"text\" size=\"55\"", trimmed(consultation["title"]))
      .raw("</td></tr>\r\n<tr><td>内容：<br>")
      .text_area("name=\"content\" cols=\"60\" rows=\"8\"", trimmed(consultation["content"]))
      .raw("</td></tr>\r\n"
           "<tr><td><table width=\"100%\" border=\"0\" cellpadding=\"2\" cellspacing=\"0\" "
           "style=\"font-family: 宋体; font-size: 9pt\">\r\n");
  write_details_row(out, consultation, "姓名：", "name", "咨询类别：", "lb");
  write_details_row(out, consultation, "联系电话：", "tel", "E-MAIL ：", "email");
  write_details_row(out, consultation, "登记时IP：", "ip", "咨询时间：", "addtime");
  out.raw("<tr><td colspan=\"2\">咨询内容：<font color=\"#FF0000\">")
      .text(consultation["content"])
      .raw("</font></td></tr>\r\n"
           "</table></td></tr>\r\n"
           "<tr><td>管理员回复：<br>")
      .text_area("name=\"z_content\" cols=\"60\" rows=\"4\"", "")
      .raw("</td></tr>\r\n"
           "<tr><td>已下是会员回复：<br>\r\n");
  // Runs a second query while the form is being written; the consultation's own row was read
  // before by the caller.
  write_replies(out, database, consultation_id);
  out.raw("</td></tr>\r\n"
          "<tr><td align=\"center\"><input type=\"submit\" name=\"rgedit\" value=\" 回 复 \">&nbsp;"
          "<input type=\"submit\" name=\"edit\" value=\" 确 认 修 改 \"></td></tr>\r\n"
          "</table>\r\n</form>\r\n</td></tr>\r\n</table>\r\n");
}

}  // namespace

// Handles three requests in one method: saving the text, storing a reply, and showing the form. A
// browser sends only the caption of the button pressed, which picks the branch; a request with
// neither caption falls through to the form.
void setup::sh_zxedit() {
  frame::Page page = frame::open_page(*this);
  // May hold nothing, for instance when the page is merely opened; each branch that writes has to
  // test it before use.
  const auto posted_id = frame::parse_id(Trim(text_of(page.request.Form("id"))));

  if (Trim(text_of(page.request.Form("edit"))) == save_caption) {
    if (!posted_id) {
      page.response.Write(frame::alert_back("咨询编号不正确，没有保存！"));
      return;
    }
    // An id that no row carries changes nothing here and still leads back to the list, unlike the
    // reply below, which first looks for its consultation.
    db::update_rows(*page.database, "j_zx",
                    {{"title", Variant(Trim(text_of(page.request("title"))))},
                     {"content", Variant(Trim(text_of(page.request("content"))))}},
                    db::equal_to("id", Variant(*posted_id)));
    // No return follows, as it does after the alerts: the code counts on Redirect to end the page,
    // as it does in classic ASP.
    page.response.Redirect(activities::address::consultation_list);
  }

  if (Trim(text_of(page.request.Form("rgedit"))) == reply_caption) {
    // A reply belongs to a consultation: one that names none is not stored.
    if (!posted_id || !consultation_exists(*page.database, *posted_id)) {
      page.response.Write(frame::alert_back("没有这条咨询，回复没有保存！"));
      return;
    }
    // zx_id is stored as text, the form in which write_replies looks it up. The name is fixed,
    // since the answer is given for the head office and not for a member.
    db::insert_row(*page.database, "j_zxh",
                   {{"zx_id", Variant(std::to_string(*posted_id))},
                    {"z_content", Variant(Trim(text_of(page.request.Form("z_content"))))},
                    {"z_namezhen", Variant("admin")},
                    {"z_open", Variant(std::int16_t{1})},
                    {"z_htime", Variant(Now())}},
                   "id");
    page.response.Redirect(activities::address::consultation_list);
  }

  // The head is written only now, so the alerts and redirects above go out without any of it.
  frame::Html out(page.response);
  out.raw(edit_head);
  const auto shown_id = frame::parse_id(Trim(text_of(page.request.QueryString("id"))));
  if (!shown_id) {
    out.raw(frame::alert_back("咨询编号不正确！"));
  } else {
    const db::RecordSet consultation = activities::query_where(
        *page.database, "SELECT j_id, name, title, content, lb, tel, email, ip, addtime FROM j_zx",
        db::equal_to("id", Variant(*shown_id)));
    // An id that is well formed but has no row gets a line of text in the page, while one that
    // does not parse gets the alert.
    if (consultation.eof()) {
      out.raw("<p align='center' class='contents'>这条咨询已经不存在。</p>\r\n");
    } else {
      write_consultation_form(out, *page.database, *shown_id, consultation);
    }
  }
  out.raw(activities::page_tail);
}

}  // namespace lanteva
