// The edit page "xbedit.asp": corrects an offer's title and introduction,
// nothing else; the save sends the browser back to the review list.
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

std::string edit_form(std::int32_t offer_id, const db::RecordSet& offer) {
  using activities::trimmed_text;
  const std::string id = std::to_string(offer_id);
  return "<table width=\"600\" border=\"0\" align=\"center\" cellpadding=\"0\" cellspacing=\"0\">\r\n<tr><td>\r\n"
         "<form name=\"form1\" method=\"post\" action=\"?action=save&amp;id=" + id + "\">\r\n"
         "<table width=\"100%\" border=\"1\" cellpadding=\"3\" cellspacing=\"0\" bordercolor=\"#999999\" "
         "bgcolor=\"#E0FFFF\">\r\n"
         "<tr><td colspan=\"3\" align=\"center\">修 改小 班 非 法 信 息</td></tr>\r\n"
         "<tr><td width=\"15%\">发送者：</td><td colspan=\"2\"><a href=\"" +
         std::string(activities::address::teacher_record) + "?id=" + activities::text(offer["teid"]) + "\">" +
         trimmed_text(offer["j_name"]) + "</a></td></tr>\r\n"
         "<tr><td>标题：</td><td colspan=\"2\"><input name=\"titel\" type=\"text\" id=\"titel\" size=\"55\" value=\"" +
         trimmed_text(offer["titel"]) + "\"></td></tr>\r\n"
         "<tr><td>内容：</td><td colspan=\"2\"><textarea name=\"kuojs\" id=\"kuojs\" cols=\"60\" rows=\"8\">" +
         trimmed_text(offer["kuojs"]) + "</textarea></td></tr>\r\n"
         "<tr><td colspan=\"3\">&nbsp;</td></tr>\r\n"
         "<tr><td colspan=\"3\" align=\"center\"><input type=\"submit\" name=\"Submit\" value=\" 确 认 修 改 \">"
         "</td></tr>\r\n"
         "</table>\r\n</form>\r\n</td></tr>\r\n</table>\r\n";
}

}  // namespace

void setup::xbedit() {
  Conni = Application->get("connstr");
  const auto database = db::Database::open(text_of(Conni));
  id = Request->QueryString("id");
  const auto offer_id = activities::parse_record_id(text_of(id));

  if (text_of(Request->QueryString("action")) == "save") {
    if (!offer_id) {
      Response->Write(frame::alert_back("小班编号不正确，没有保存！"));
      return;
    }
    database->execute("UPDATE j_xiaoban SET titel = ?, kuojs = ? WHERE x_id = ?",
                      {Variant(Trim(text_of((*Request)("titel")))), Variant(Trim(text_of((*Request)("kuojs")))),
                       Variant(*offer_id)});
    Response->Redirect(activities::address::offer_list);
  }

  Response->Write(edit_head);
  if (!offer_id) {
    Response->Write(frame::alert_back("小班编号不正确！"));
  } else {
    const db::RecordSet offer =
        database->query("SELECT teid, j_name, titel, kuojs FROM j_xiaoban WHERE x_id = ?", {Variant(*offer_id)});
    if (offer.eof()) {
      Response->Write("<p align='center' class='contents'>这条小班信息已经不存在。</p>\r\n");
    } else {
      Response->Write(edit_form(*offer_id, offer));
    }
  }
  Response->Write(edit_tail);
}

}  // namespace lanteva
