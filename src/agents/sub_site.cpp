/*
 * Turns a posted form into sixteen trimmed strings, stores them in one j_web row, and draws the
 * form's input boxes from such a row. One constant table of fields ties these steps together: the
 * reader, the row builder and the prefix check address a value by its position in that table. A
 * save parses the agent id and tests the prefix's form first, then finds the row, looks for a
 * competing prefix and writes, all in one transaction.
 */
#include "agents/sub_site.h"

#include "frame/alert.h"
#include "frame/ids.h"
#include "platform/db/sql_writer.h"
#include "platform/vb_text.h"

namespace lanteva::agents {

// An entry's position is its index in SubSiteValues. Moving one means changing prefix_index and
// row_of as well, since neither finds its value by column name.
const std::array<SubSiteField, 16> sub_site_fields = {{
    {"webpina", "学员好评加点：", "好评所加点数", "好评所加升级点数", FieldBox::number, true},
    {"webpinb", "学员坏评减点：", "坏评所减点数", "坏评所减升级点数", FieldBox::number, true},
    {"webxhzx", "回复学好咨询加点：", "回复一条所加点数", "回复一条所加点数", FieldBox::number, true},
    {"webxiaofei", "消费数据删除天数：", "多少天前的数据", "多少天前的数据", FieldBox::number, true},
    {"websj", "联系手机：", "", "", FieldBox::contact, true},
    {"webqq", "联系QQ：", "", "", FieldBox::contact, false},
    {"webmail", "邮件地址：", "", "", FieldBox::contact, false},
    {"webtel", "联系电话：", "", "", FieldBox::contact, true},
    {"webdlurl", "二级域名：", "", "", FieldBox::prefix, false},
    {"websefei", "教员信息费：", "元每条", "元每条", FieldBox::number, true},
    {"websufei", "学员信息费：", "元每条", "元每条", FieldBox::number, true},
    {"webxb", "小班收费：", "元每条", "元每条", FieldBox::number, true},
    {"webvip", "教员VIP收费：", "元每月", "元每月", FieldBox::number, true},
    {"websuvip", "学员VIP收费：", "元每月", "元每月", FieldBox::number, true},
    {"webtgzj", "投稿金额：", "稿费金额", "稿费金额", FieldBox::number, true},
    {"webtgds", "投稿点数：", "升级点数", "升级点数", FieldBox::number, true},
}};

// Tests the text the box would hold after the input, not the input alone: with "125" in the box,
// the "2" selected and "9" typed, it tests "195". Where no selection is reported, the input counts
// as appended.
const char* const digits_filter_script = R"js(<script language=javascript>
function regInput(obj, reg, inputStr) {
  var start = obj.selectionStart, end = obj.selectionEnd;
  if (start == null) { start = obj.value.length; end = start; }
  return reg.test(obj.value.substring(0, start) + inputStr + obj.value.substring(end));
}
</script>
)js";

namespace {

constexpr std::size_t prefix_index = 8;

// A host label of its own: lower-case letters, digits and inner hyphens,
// at most 63 characters, and not the main site's "www".
bool is_host_label(std::string_view prefix) {
  if (prefix.empty() || prefix.size() > 63 || prefix == "www") return false;
  if (prefix.front() == '-' || prefix.back() == '-') return false;
  for (const char c : prefix) {
    // Upper case is refused, not folded: "shop-1" passes, "Shop-1" does not.
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
  }
  return true;
}

db::Row row_of(const SubSiteValues& values) {
  // SqlName needs literals, so the columns are spelt out in the table's order.
  return {{"webpina", Variant(values[0])},     {"webpinb", Variant(values[1])},  {"webxhzx", Variant(values[2])},
          {"webxiaofei", Variant(values[3])},  {"websj", Variant(values[4])},    {"webqq", Variant(values[5])},
          {"webmail", Variant(values[6])},     {"webtel", Variant(values[7])},   {"webdlurl", Variant(values[8])},
          {"websefei", Variant(values[9])},    {"websufei", Variant(values[10])}, {"webxb", Variant(values[11])},
          {"webvip", Variant(values[12])},     {"websuvip", Variant(values[13])}, {"webtgzj", Variant(values[14])},
          {"webtgds", Variant(values[15])}};
}

}  // namespace

SubSiteValues read_sub_site_values(const host::Request& request) {
  SubSiteValues values;
  for (std::size_t i = 0; i < sub_site_fields.size(); ++i) {
    values[i] = Trim(text_of(request.Form(sub_site_fields[i].column)));
  }
  return values;
}

std::optional<db::RecordSet> find_sub_site(db::Database& database, const std::string& agent_key) {
  // An empty key would equal an empty webdlid and so pick a row that belongs to no agent.
  if (agent_key.empty()) return std::nullopt;
  // save_sub_site picks its row by the same order, so the form shows the row that a save will
  // change.
  db::RecordSet row =
      db::first_row(database, "SELECT * FROM j_web WHERE webdlid = ? ORDER BY webid", {Variant(agent_key)});
  if (row.eof()) return std::nullopt;
  return row;
}

std::string save_sub_site(db::Database& database, std::string_view agent_text, const SubSiteValues& values,
                          const std::string& then) {
  const std::optional<std::int32_t> agent = frame::parse_id(agent_text);
  if (!agent) return "";
  if (!is_host_label(values[prefix_index])) {
    return frame::alert_back("二级域名只能由小写字母、数字和中间的“-”组成，且不能是www！");
  }
  enum class Outcome { saved, no_row, prefix_taken } outcome = Outcome::saved;
  // The lambda reports through outcome, captured by reference; both early returns leave the table
  // unwritten, and the answer is built once the transaction is over.
  database.transaction({"j_web"}, [&](db::Session& session) {
    const db::RecordSet row = db::first_row(session, "SELECT webid FROM j_web WHERE webdlid = ? ORDER BY webid",
                                            {Variant(std::to_string(*agent))});
    if (row.eof()) {
      outcome = Outcome::no_row;
      return;
    }
    const Variant webid = row["webid"];
    // The row's own webid is left out, so saving with an unchanged prefix is no clash.
    if (!session.query("SELECT webid FROM j_web WHERE webdlurl = ? AND webid <> ?",
                       {Variant(values[prefix_index]), webid})
             .eof()) {
      outcome = Outcome::prefix_taken;
      return;
    }
    // Matched by webid rather than webdlid, so an agent's later rows keep their values.
    db::update_rows(session, "j_web", row_of(values), db::equal_to("webid", webid));
  });
  if (outcome == Outcome::no_row) return "";
  if (outcome == Outcome::prefix_taken) return frame::alert_back("这个二级域名已被其他分站使用！");
  return frame::alert_and_go("修改成功", then);
}

void write_field_box(frame::Html& out, const SubSiteField& field, const db::RecordSet& row) {
  out.raw("<input name=\"").raw(field.column).raw("\" type=\"text\"");
  switch (field.box) {
    case FieldBox::number: out.raw(" size=\"5\""); break;
    case FieldBox::contact: out.raw(" class=\"button1\""); break;
    case FieldBox::prefix: out.raw(" size=\"10\" id=\"textfield\""); break;
  }
  out.raw(" value=\"").text(row[field.column]).raw("\"");
  if (field.digits_only) {
    // Keys, paste and drop each go through regInput, whose false result cancels the event. The
    // page must therefore also carry digits_filter_script, which defines it.
    out.raw(
        " onkeypress=\"return regInput(this, /^[0-9]*$/, String.fromCharCode(event.charCode || event.keyCode))\""
        " onpaste=\"return regInput(this, /^[0-9]*$/, (event.clipboardData || window.clipboardData).getData('text'))\""
        " ondrop=\"return regInput(this, /^[0-9]*$/, event.dataTransfer.getData('text'))\"");
  }
  out.raw(">");
}

}  // namespace lanteva::agents
