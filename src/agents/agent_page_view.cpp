/*
 * Writes the single-agent page as HTML, from rows and fees the caller has already read; nothing
 * here queries or changes the database. write_agent_page_head comes first: it opens the body that
 * write_agent_page closes and defines the style classes write_state uses. write_agent_page then
 * lays out one table whose opening, recharge and password forms post back to agent_page, each with
 * its own query key carrying the agent's id. The sub-site form posts there too, under id, and
 * takes its boxes from sub_site_fields.
 */
#include "agents/agent_page_view.h"

#include "agents/addresses.h"
#include "agents/agent_account.h"
#include "agents/sub_site.h"
#include "platform/date_time.h"

#include <string>

namespace lanteva::agents {
namespace {

// Finds its box by the names mysform and ppss, so the password form in write_agent_page must keep
// both. A length of 4 stops the submit, 5 passes.
constexpr const char* password_check = R"js(<script language=javascript>
function chkinput() {
  if (document.mysform.ppss.value.length < 5) {
    alert('密码不得低于5位');
    document.mysform.ppss.focus();
    return false;
  }
  return true;
}
</script>
)js";

// Sent along by both the opening and the recharge form. The posted names are the ledger's column
// names for province, city and district, not those of j_admin: adsheng goes out as sheng, adqdl as
// ctiy, adqy as addr.
void write_region_fields(frame::Html& out, const db::RecordSet& agent) {
  out.raw("<input type=\"hidden\" name=\"sheng\" value=\"").text(agent["adsheng"]).raw("\">");
  out.raw("<input type=\"hidden\" name=\"ctiy\" value=\"").text(agent["adqdl"]).raw("\">");
  out.raw("<input type=\"hidden\" name=\"addr\" value=\"").text(agent["adqy"]).raw("\">");
}

// The key names the action and its value is the agent: dlkd with id 7 gives the query pair dlkd=7.
frame::Link action_link(const char* key, std::int32_t id) { return {agent_page, {{key, agent_key(id)}}}; }

// An agent not opened gets only the notice, so any period left in its row is not shown.
void write_state(frame::Html& out, const db::RecordSet& agent) {
  if (!reads_as_one(agent["addlkey"])) {
    out.raw("<span class=\"STYLE2\">你还没有开通。</span>");
    return;
  }
  out.text(date_part(agent["adtimea"])).raw("至").text(date_part(agent["adtimeb"]));
  const Variant& end = agent["adtimeb"];
  // Only a real date can be counted to; any other value still shows as text above, but without
  // days left. The count is in calendar days, so an end later today gives 0 and one yesterday
  // gives -1.
  if (end.type() == Variant::Type::Date) {
    out.raw("<span class=\"STYLE1\">").text(std::to_string(DateDiff("d", Now(), end.as_date()))).raw("天到期</span>");
  }
}

void write_contacts(frame::Html& out, const db::RecordSet& agent) {
  // Each column named here must be in the agent's row; find_agent selects them all.
  static constexpr std::pair<const char*, const char*> pairs[4][2] = {
      {{"真实姓名：", "adname"}, {"详细地址：", "addz"}},
      {{"手机号码：", "admobile"}, {"电话号码：", "adtel"}},
      {{"身份证：", "adzhj"}, {"MSN：", "admsn"}},
      {{"QQ：", "adqq"}, {"EMAIL：", "admail"}},
  };
  out.raw("<table width=\"100%\" border=\"0\" cellspacing=\"1\" cellpadding=\"3\">\n");
  for (const auto& line : pairs) {
    out.raw("<tr>");
    for (const auto& [label, column] : line) {
      out.raw("<td width=\"15%\" align=\"right\">").raw(label).raw("</td><td width=\"35%\">").text(agent[column]).raw("</td>");
    }
    out.raw("</tr>\n");
  }
  out.raw("</table>\n");
}

void write_field_cell(frame::Html& out, const SubSiteField& field, const db::RecordSet& row) {
  out.raw("<td align=\"right\">").raw(field.label).raw("</td><td>");
  write_field_box(out, field, row);
  // A prefix box is followed by the row's own domain from webmyurl, and field.after is not written
  // for it.
  if (field.box == FieldBox::prefix) {
    out.raw(" .").text(row["webmyurl"]);
  } else {
    out.raw(field.after);
  }
  out.raw("</td>");
}

// Gives a reference into sub_site_fields, not a copy. A column name missing from that table throws
// while the page is being written, so a mistyped name in the form's layout can't silently drop a
// box.
const SubSiteField& field_named(std::string_view column) {
  for (const SubSiteField& field : sub_site_fields) {
    if (column == field.column) return field;
  }
  throw std::logic_error("no sub-site field " + std::string(column));
}

void write_sub_site_form(frame::Html& out, std::int32_t id, const db::RecordSet& row) {
  // Two pairs a line; the button fills the right half of the last two lines.
  static constexpr std::pair<const char*, const char*> lines[] = {
      {"webpina", "websefei"}, {"webpinb", "websufei"}, {"webxhzx", "webxb"}, {"webxiaofei", "webvip"},
      {"websj", "websuvip"},   {"webqq", "webtgzj"},    {"webmail", "webtgds"}};
  out.raw("<form name=\"form1\" method=\"post\" action=\"").href({agent_page, {{"id", agent_key(id)}}}).raw("\">\n");
  out.raw("<table width=\"100%\" border=\"0\" cellpadding=\"3\" cellspacing=\"1\" bgcolor=\"#D6DFF7\">\n");
  for (const auto& [left, right] : lines) {
    out.raw("<tr bgcolor=\"#FFFFFF\">");
    write_field_cell(out, field_named(left), row);
    write_field_cell(out, field_named(right), row);
    out.raw("</tr>\n");
  }
  out.raw("<tr bgcolor=\"#FFFFFF\">");
  write_field_cell(out, field_named("webtel"), row);
  out.raw("<td colspan=\"2\" rowspan=\"2\" align=\"center\"><input type=\"submit\" name=\"ok\" value=\" 设 置 \"></td></tr>\n");
  // Writes one label and box only: the button's cell above spans two columns and two rows and
  // already takes the rest of this row. Another cell here would push the table wider.
  out.raw("<tr bgcolor=\"#FFFFFF\">");
  write_field_cell(out, field_named("webdlurl"), row);
  out.raw("</tr>\n</table>\n</form>\n");
}

}  // namespace

void write_agent_page_head(frame::Html& out) {
  out.raw(digits_filter_script);
  out.raw("<link href=\"Image/rivel.css\" rel=\"stylesheet\" type=\"text/css\">\n");
  out.raw("<style type=\"text/css\">\n.STYLE1 {color: #0000FF}\n.STYLE2 {color: #FF0000}\n</style>\n");
  out.raw("<body background=\"images/bg.gif\">\n");
}

// Expects the head block to be written already. An absent sub_site is a normal case, not an error.
void write_agent_page(frame::Html& out, std::int32_t id, const db::RecordSet& agent, const AgentFees& fees,
                      const std::optional<db::RecordSet>& sub_site) {
  out.raw("<link href=\"Image/rivel.css\" rel=\"stylesheet\" type=\"text/css\">\n").raw(password_check);
  out.raw("<p></p>\n<table width=\"670\" border=\"3\" align=\"center\" cellpadding=\"3\" cellspacing=\"0\" "
          "bordercolor=\"#799AE1\">\n");
  out.raw("<tr><td colspan=\"2\" background=\"Image/lan1.gif\" class=\"t2\" align=\"center\">代 理 详 情</td></tr>\n");
  out.raw("<tr><td colspan=\"2\">一个月").text(fees.monthly_fee).raw("元。没有开通的账号，系统会在").text(fees.removal_days)
      .raw("天后删除。</td></tr>\n");

  out.raw("<tr><td width=\"50%\">账户余额：<font color=\"#FF0000\">还有").text(agent["adje"]).raw("元可用 。</font></td>");
  out.raw("<td>开通代理：<form name=\"form1\" method=\"post\" action=\"").href(action_link("dlkd", id)).raw("\">");
  write_region_fields(out, agent);
  // The preselected choice posts an empty gm, so submitting without a choice names no number of
  // months; the others post 1 to 12.
  out.raw("<select name=\"gm\"><option value=\"\" selected>不开通</option>");
  for (int months = 1; months <= 12; ++months) {
    const std::string n = std::to_string(months);
    out.raw("<option value=\"").raw(n).raw("\">").raw(n).raw("个月</option>");
  }
  out.raw("</select> <input type=\"submit\" name=\"dlgm\" value=\"代理开通\"></form></td></tr>\n");

  out.raw("<tr><td>代理时间：");
  write_state(out, agent);
  out.raw("</td><td><form name=\"form2\" method=\"post\" action=\"").href(action_link("dlcz", id)).raw("\">");
  write_region_fields(out, agent);
  // The same pattern goes with typing, pasting and dropping, as each can put text in the box. It
  // fits the whole yuan of adje: 120 matches, 12.5 does not, and an empty box does.
  out.raw("输入金额：<input name=\"czje\" type=\"text\" size=\"7\" "
          "onkeypress=\"return regInput(this, /^[0-9]*$/, String.fromCharCode(event.charCode || event.keyCode))\" "
          "onpaste=\"return regInput(this, /^[0-9]*$/, (event.clipboardData || window.clipboardData).getData('text'))\" "
          "ondrop=\"return regInput(this, /^[0-9]*$/, event.dataTransfer.getData('text'))\"> "
          "<input type=\"submit\" name=\"Submit2\" value=\"账号充值\"></form></td></tr>\n");

  out.raw("<tr><td>所在省份：").text(agent["adsheng"]).raw("省 所在城市：").text(agent["adqdl"]).raw(" 所在区域：")
      .text(agent["adqy"]).raw("</td>");
  // The return in onsubmit matters: without it the false from chkinput would not cancel the
  // submit.
  out.raw("<td><form name=\"mysform\" id=\"formSignUp\" method=\"post\" action=\"").href(action_link("pasid", id))
      .raw("\" onsubmit=\"return chkinput()\">密码修改：<input name=\"ppss\" type=\"text\" size=\"7\"> "
           "<input type=\"submit\" name=\"Submit2\" value=\"密码修改\"></form></td></tr>\n");

  out.raw("<tr><td colspan=\"2\">");
  write_contacts(out, agent);
  out.raw("</td></tr>\n<tr><td colspan=\"2\" height=\"48\">");
  // Without a sub-site row the cell stays, empty, and the table keeps its shape.
  if (sub_site) write_sub_site_form(out, id, *sub_site);
  out.raw("</td></tr>\n</table>\n</body>\n");
}

}  // namespace lanteva::agents
