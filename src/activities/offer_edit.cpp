// The edit page "xbedit.asp": corrects an offer's title and introduction,
// nothing else; the save sends the browser back to the review list.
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

// The field names titel and kuojs are the ones setup::xbedit reads back on save, so the two places
// change together. Each row has a label cell and a value spanning two, which makes the 3 given as
// the form's columns.
void write_edit_form(frame::Html& out, std::int32_t offer_id, const db::RecordSet& offer) {
  const activities::EditForm form{
      .record_id = offer_id,
      .table_attributes = "width=\"100%\" border=\"1\" cellpadding=\"3\" cellspacing=\"0\" bordercolor=\"#999999\" "
                          "bgcolor=\"#E0FFFF\"",
      .title = "修 改小 班 非 法 信 息",
      .columns = 3,
  };
  activities::open_edit_form(out, form, offer["teid"], offer["j_name"]);
  out.raw("<tr><td>标题：</td><td colspan=\"2\">")
      .text_field("name=\"titel\" type=\"text\" id=\"titel\" size=\"55\"", activities::trimmed(offer["titel"]))
      .raw("</td></tr>\r\n<tr><td>内容：</td><td colspan=\"2\">")
      .text_area("name=\"kuojs\" id=\"kuojs\" cols=\"60\" rows=\"8\"", activities::trimmed(offer["kuojs"]))
      .raw("</td></tr>\r\n");
  activities::close_edit_form(out, form);
}

}  // namespace

void setup::xbedit() {
  frame::Page page = frame::open_page(*this);
  id = page.request.QueryString("id");
  const auto offer_id = frame::parse_id(Trim(text_of(id)));

  // The save comes before any page markup is written, so a refused id answers with the alert alone
  // and a good one with the redirect alone. The word must be exactly "save"; any other action
  // shows the form.
  if (text_of(page.request.QueryString("action")) == "save") {
    if (!offer_id) {
      page.response.Write(frame::alert_back("小班编号不正确，没有保存！"));
      return;
    }
    // Both columns are written on each save, even if only one was edited, and both are trimmed
    // just as the form showed them.
    db::update_rows(*page.database, "j_xiaoban",
                    {{"titel", Variant(Trim(text_of(page.request("titel"))))},
                     {"kuojs", Variant(Trim(text_of(page.request("kuojs"))))}},
                    db::equal_to("x_id", Variant(*offer_id)));
    page.response.Redirect(activities::address::offer_list);
  }

  frame::Html out(page.response);
  activities::write_edit_head(out);
  // Three outcomes share the head and tail: an alert for an id that does not parse, a plain
  // message for an offer that is gone, and otherwise the form.
  if (!offer_id) {
    out.raw(frame::alert_back("小班编号不正确！"));
  } else {
    const db::RecordSet offer = activities::query_where(
        *page.database, "SELECT teid, j_name, titel, kuojs FROM j_xiaoban", db::equal_to("x_id", Variant(*offer_id)));
    if (offer.eof()) {
      out.raw("<p align='center' class='contents'>这条小班信息已经不存在。</p>\r\n");
    } else {
      write_edit_form(out, *offer_id, offer);
    }
  }
  out.raw(activities::page_tail);
}

}  // namespace lanteva
