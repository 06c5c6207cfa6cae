// The reply edit page "sh_hfedit.asp": one reply's author and text; the
// save replaces the text alone and goes back to the reply list.
#include "activities/addresses.h"
#include "activities/edit_form.h"
#include "activities/markup.h"
#include "activities/row_statements.h"
#include "frame/alert.h"
#include "frame/ids.h"
#include "frame/page.h"
#include "platform/vb_text.h"

#include <string>

namespace lanteva {

namespace {

// The author's name goes only to the form's opening part; z_content is the one field written here
// that the save reads back. A label cell and a value cell make the 2 columns.
void write_edit_form(frame::Html& out, std::int32_t reply_id, const db::RecordSet& reply) {
  const activities::EditForm form{
      .record_id = reply_id,
      .table_attributes = "width=\"600\" border=\"1\" cellpadding=\"3\" cellspacing=\"0\" bgcolor=\"#CCFFFF\"",
      .title = "修 改 回 复  非 法 信 息",
      .columns = 2,
  };
  activities::open_edit_form(out, form, reply["zt_id"], reply["z_namezhen"]);
  out.raw("<tr><td>内容：</td><td>")
      .text_area("name=\"z_content\" cols=\"60\" rows=\"8\"", activities::trimmed(reply["z_content"]))
      .raw("</td></tr>\r\n");
  activities::close_edit_form(out, form);
}

}  // namespace

void setup::sh_hfedit() {
  frame::Page page = frame::open_page(*this);
  id = page.request.QueryString("id");
  const auto reply_id = frame::parse_id(Trim(text_of(id)));

  frame::Html out(page.response);
  activities::write_edit_head(out);
  if (text_of(page.request.QueryString("action")) == "save") {
    const Variant text(Trim(text_of(page.request("z_content"))));
    // An id that does not parse counts as 0 rows changed without asking the database, so a
    // malformed id and a reply that is gone share the one alert below.
    const long changed =
        reply_id ? db::update_rows(*page.database, "j_zxh", {{"z_content", text}}, db::equal_to("id", Variant(*reply_id)))
                 : 0;
    if (changed == 0) {
      // The head is already written at this point, so this early exit has to close the page
      // itself.
      out.raw(frame::alert_back("没有找到这条回复，没有保存！")).raw(activities::page_tail);
      return;
    }
    page.response.Redirect(activities::address::reply_list);
  }

  // Without a valid id no query is made and the record set is a default one. The test below looks
  // at reply_id first, so eof() is asked only of a set that came from the database.
  const db::RecordSet reply =
      reply_id ? activities::query_where(*page.database, "SELECT zt_id, z_namezhen, z_content FROM j_zxh",
                                         db::equal_to("id", Variant(*reply_id)))
               : db::RecordSet();
  if (!reply_id || reply.eof()) {
    out.raw(frame::alert_back("没有找到这条回复！"));
  } else {
    write_edit_form(out, *reply_id, reply);
  }
  out.raw(activities::page_tail);
}

}  // namespace lanteva
