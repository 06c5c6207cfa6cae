// The reply edit page "sh_hfedit.asp": one reply's author and text; the
// save replaces the text alone and goes back to the reply list.
#include "activities/addresses.h"
#include "activities/markup.h"
#include "activities/record_ids.h"
#include "frame/alert.h"
#include "frame/setup.h"
#include "platform/db/database.h"
#include "platform/vb_text.h"

#include <string>

namespace lanteva {

namespace {

const char* const edit_head =
    "<html>\r\n<head>\r\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\r\n"
    "<title>无标题文档</title>\r\n"
    "<link href=\"Image/rivel.css\" rel=\"stylesheet\" type=\"text/css\">\r\n"
    "</head>\r\n<body>\r\n";

const char* const edit_tail = "</body>\r\n</html>\r\n";

std::string edit_form(std::int32_t reply_id, const db::RecordSet& reply) {
  using activities::trimmed_text;
  return "<table width=\"600\" border=\"0\" align=\"center\" cellpadding=\"0\" cellspacing=\"0\">\r\n<tr><td>\r\n"
         "<form name=\"form1\" method=\"post\" action=\"?action=save&amp;id=" + std::to_string(reply_id) + "\">\r\n"
         "<table width=\"600\" border=\"1\" cellpadding=\"3\" cellspacing=\"0\" bgcolor=\"#CCFFFF\">\r\n"
         "<tr><td colspan=\"2\" align=\"center\">修 改 回 复  非 法 信 息</td></tr>\r\n"
         "<tr><td width=\"15%\">发送者：</td><td><a href=\"" + std::string(activities::address::teacher_record) +
         "?id=" + activities::text(reply["zt_id"]) + "\">" + trimmed_text(reply["z_namezhen"]) + "</a></td></tr>\r\n"
         "<tr><td>内容：</td><td><textarea name=\"z_content\" cols=\"60\" rows=\"8\">" +
         trimmed_text(reply["z_content"]) + "</textarea></td></tr>\r\n"
         "<tr><td colspan=\"2\">&nbsp;</td></tr>\r\n"
         "<tr><td colspan=\"2\" align=\"center\"><input type=\"submit\" name=\"Submit\" value=\" 确 认 修 改 \">"
         "</td></tr>\r\n"
         "</table>\r\n</form>\r\n</td></tr>\r\n</table>\r\n";
}

}  // namespace

void setup::sh_hfedit() {
  Conni = Application->get("connstr");
  const auto database = db::Database::open(text_of(Conni));
  id = Request->QueryString("id");
  const auto reply_id = activities::parse_record_id(text_of(id));

  Response->Write(edit_head);
  if (text_of(Request->QueryString("action")) == "save") {
    const long changed =
        reply_id ? database->execute("UPDATE j_zxh SET z_content = ? WHERE id = ?",
                                     {Variant(Trim(text_of((*Request)("z_content")))), Variant(*reply_id)})
                 : 0;
    if (changed == 0) {
      Response->Write(frame::alert_back("没有找到这条回复，没有保存！"));
      Response->Write(edit_tail);
      return;
    }
    Response->Redirect(activities::address::reply_list);
  }

  const db::RecordSet reply =
      reply_id ? database->query("SELECT zt_id, z_namezhen, z_content FROM j_zxh WHERE id = ?", {Variant(*reply_id)})
               : db::RecordSet();
  if (!reply_id || reply.eof()) {
    Response->Write(frame::alert_back("没有找到这条回复！"));
  } else {
    Response->Write(edit_form(*reply_id, reply));
  }
  Response->Write(edit_tail);
}

}  // namespace lanteva
