// The site settings page "sysweb.asp": shows the settings row of j_web
// (sysid = 1) in one form and saves all of its columns at once.
#include "frame/action_table.h"
#include "frame/alert.h"
#include "frame/html.h"
#include "frame/page.h"
#include "frame/setup.h"
#include "frame/signed_in.h"
#include "platform/db/sql_writer.h"
#include "platform/vb_text.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace lanteva {
namespace {

// Shared by the form and the save, so both work on the same row. The sysid condition keeps the
// agent sub-site rows of j_web out.
constexpr std::string_view settings_row_sql = "select * from j_web where sysid=1";
// The browser posts this caption back as the value of "ok", and the request reader compares it
// exactly, spaces included. Button and comparison must therefore keep using this one constant.
constexpr std::string_view save_caption = "  设 置  ";

// An empty numeric_label marks a free text setting, which is saved without a digit check.
struct SettingColumn {
  db::SqlName name;
  // Numeric settings hold digits or nothing; the label names the field in
  // the refusal of a save that breaks this.
  std::string_view numeric_label;
};

// In the order of the settings table; the save reads and checks them so.
constexpr std::array<SettingColumn, 26> setting_columns{{
    {"webname", ""},
    {"webtitle", ""},
    {"webption", ""},
    {"webwords", ""},
    {"weblink", ""},
    {"webmail", ""},
    {"webtel", ""},
    {"webqq", ""},
    {"websj", ""},
    {"webicp", ""},
    {"websefei", "教员信息收费"},
    {"websufei", "学员信息收费"},
    {"webxb", "小班收费"},
    {"webvip", "教员VIP收费"},
    {"websuvip", "学员VIP收费"},
    {"webtgzj", "投稿金额"},
    {"webtgds", "投稿点数"},
    {"webxiaofei", "消费数据删除天数"},
    {"webxhzx", "回复学好咨询加点"},
    {"webpina", "学员好评加点"},
    {"webpinb", "学员坏评减点"},
    {"webkey", ""},
    {"webgq", "代理过期删除"},
    {"webdlyuf", "代理收费"},
    {"webmyurl", ""},
    {"webbl", "代理购买会员币"},
}};

// values[i] belongs to setting_columns[i]. The reader, the check and the save all rely on that
// shared index, so a reordered table needs no other change here.
struct SiteSettingsRequest {
  std::string action;  // "edit" when the save button was the one pressed
  std::array<std::string, setting_columns.size()> values;  // form, trimmed, in the order above
};

// The action counts only when the save button's caption came with the post. Otherwise it stays
// empty, no handler is found and the page merely shows the form.
SiteSettingsRequest read_site_settings_request(const host::Request& request) {
  SiteSettingsRequest read;
  if (text_of(request.Form("ok")) == save_caption) read.action = text_of(request("action"));
  for (std::size_t i = 0; i < setting_columns.size(); ++i) {
    read.values[i] = Trim(text_of(request.Form(setting_columns[i].name.text())));
  }
  return read;
}

// One line of the form: a text setting on the left, a numeric one on the
// right with its unit.
struct FormRow {
  // The labels and the unit are written as raw markup. The two column names must exist in the
  // settings row, because they serve both as input names and as keys for reading the stored
  // values.
  std::string_view left_label;
  std::string_view left_column;
  std::string_view right_label;
  std::string_view right_column;
  std::string_view unit;
};

// Rows 4 to 13; the first three and the last two have cells of their own.
constexpr std::array<FormRow, 10> plain_rows{{
    {"网站地址：", "weblink", "教员信息收费：", "websefei", "元每条"},
    {"网站名称：", "webname", "学员信息收费：", "websufei", "元每条"},
    {"网站标题：", "webtitle", "小班收费：", "webxb", "元每条"},
    {"网站说明：", "webption", "教员VIP收费：", "webvip", "元每月"},
    {"网站关建词：", "webwords", "学员VIP收费：", "websuvip", "元每月"},
    {"邮件地址：", "webmail", "投稿金额：", "webtgzj", "稿费金额"},
    {"ICP备案号：", "webicp", "投稿点数：", "webtgds", "升级点数"},
    {"联系电话：", "webtel", "消费数据删除天数：", "webxiaofei", "多少天前的数据"},
    {"联系手机：", "websj", "回复学好咨询加点：", "webxhzx", "回复一条所加点数"},
    {"联系QQ：", "webqq", "学员好评加点：", "webpina", "好评所加点数"},
}};

// The pending text replaces the current selection before the test: with "12" in the box and the
// cursor at its end, typing "a" tests "12a" and the handler returns false, which cancels the
// input. When the focus is not on an INPUT element the answer is false as well.
constexpr std::string_view filter_script =
    "<script language=\"javascript\">\r\n"
    "<!--\r\n"
    "// The numeric fields take digits only: the text as it would be after a\r\n"
    "// key press, paste or drop must match reg.\r\n"
    "function regInput(obj, reg, inputStr)\r\n"
    "{\r\n"
    "\tvar focused = document.activeElement;\r\n"
    "\tif (!focused || focused.tagName != \"INPUT\") return false;\r\n"
    "\tvar str = obj.value.substring(0, obj.selectionStart) + inputStr + "
    "obj.value.substring(obj.selectionEnd);\r\n"
    "\treturn reg.test(str);\r\n"
    "}\r\n"
    "//-->\r\n"
    "</script>\r\n";

// Leaves body and html open. Whoever writes this must close both, as the administrators_only text
// and the end of the handler do.
constexpr std::string_view page_head =
    "<html>\r\n"
    "<head>\r\n"
    "<link href=\"Image/rivel.css\" rel=\"stylesheet\" type=\"text/css\">\r\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\r\n"
    "<title>系统设置</title>\r\n"
    "<style type=\"text/css\">\r\n"
    "<!--\r\n"
    ".STYLE1 {color: #FF0000}\r\n"
    ".STYLE2 {color: #FFFFFF; font-size: 16px; font-weight: bolder; line-height: 30px}\r\n"
    "-->\r\n"
    "</style>\r\n"
    "</head>\r\n"
    "<body background=\"Image/bg.gif\">\r\n";

constexpr std::string_view administrators_only =
    "<p align=\"center\">只有管理员才能进行系统设置。</p>\r\n</body>\r\n</html>\r\n";

// The pattern also matches the empty text, since a numeric setting may be blank. The save repeats
// the digit rule on the server, so a browser that runs no scripts still cannot store other text.
constexpr std::string_view digit_filter_handlers =
    " onkeypress=\"return regInput(this,/^[0-9]*$/,String.fromCharCode(event.charCode||event.keyCode))\""
    " onpaste=\"return "
    "regInput(this,/^[0-9]*$/,(event.clipboardData||window.clipboardData).getData('Text'))\""
    " ondrop=\"return regInput(this,/^[0-9]*$/,event.dataTransfer.getData('Text'))\"";

// name="C" type="text" id="C"
std::string named_text_box(std::string_view column) {
  // The input's name must equal the column name, because the request reader looks up each posted
  // value by its column.
  const std::string name(column);
  return "name=\"" + name + "\" type=\"text\" id=\"" + name + "\"";
}

// The wide boxes of the regular rows get the button1 class; the domain box, with size 15, goes
// without it.
void write_text_field(frame::Html& out, const db::RecordSet& row, std::string_view column, int size) {
  std::string tail = " size=\"" + std::to_string(size) + "\"";
  if (size == 40) tail += " class=\"button1\"";
  out.text_field(named_text_box(column), row[column], tail);
}

// The handlers follow the size and class in the tail, so every box written here filters its input.
// The agents' fee is the one numeric box with a class.
void write_numeric_field(frame::Html& out, const db::RecordSet& row, std::string_view column) {
  std::string tail = " size=\"5\"";
  if (column == "webdlyuf") tail += " class=\"button1\"";
  out.text_field(named_text_box(column), row[column], tail + std::string(digit_filter_handlers));
}

void write_label_cell(frame::Html& out, std::string_view label) {
  out.raw("<td align=\"right\">").raw(label).raw("</td>\r\n");
}

void write_right_cells(frame::Html& out, const db::RecordSet& row, std::string_view label, std::string_view column,
                       std::string_view unit) {
  write_label_cell(out, label);
  out.raw("<td>");
  write_numeric_field(out, row, column);
  out.raw(unit).raw("</td>\r\n");
}

// The save writes all 26 columns, so each needs a field here: four in the first three rows, twenty
// in the ten regular rows, then webkey and webpinb. A column added to setting_columns without a
// field here would not be posted by this form.
void write_settings_form(frame::Html& out, const db::RecordSet& row) {
  out.raw("<table width=\"670\" border=\"0\" align=\"center\" cellpadding=\"0\" cellspacing=\"0\">\r\n"
          "<tr><td height=\"30\" align=\"center\" bgcolor=\"#3366CC\"><span class=\"STYLE2\">系 统 基 本 设 置"
          "</span></td></tr>\r\n"
          "<tr><td>\r\n"
          "<form name=\"form1\" method=\"post\" action=\"sysweb.asp?action=edit\">\r\n"
          "<table width=\"100%\" border=\"0\" cellpadding=\"3\" cellspacing=\"1\">\r\n");
  out.raw("<tr>\r\n");
  write_label_cell(out, "网站域名：");
  out.raw("<td>");
  write_text_field(out, row, "webmyurl", 15);
  out.raw(" <span class=\"STYLE1\">（前边不要加www.）</span></td>\r\n");
  write_right_cells(out, row, "代理过期删除：", "webgq", "天后删除无效代理账户");
  out.raw("</tr>\r\n");
  // Two blank cells fill the left half, keeping the numeric setting in the third and fourth
  // columns of the table.
  out.raw("<tr>\r\n<td>&nbsp;</td><td>&nbsp;</td>\r\n");
  write_right_cells(out, row, "代理收费：", "webdlyuf", "元一个月");
  out.raw("</tr>\r\n");
  out.raw("<tr>\r\n<td>&nbsp;</td><td>&nbsp;</td>\r\n");
  write_label_cell(out, "代理购买会员币：");
  out.raw("<td>");
  write_numeric_field(out, row, "webbl");
  // The stored rate is repeated inside the unit: with 8 stored, the text after the box reads 打8折.
  // It shows the saved value and does not follow typing.
  out.raw("打").text(row["webbl"]).raw("折</td>\r\n");
  out.raw("</tr>\r\n");
  for (const FormRow& line : plain_rows) {
    out.raw("<tr>\r\n");
    write_label_cell(out, line.left_label);
    out.raw("<td>");
    write_text_field(out, row, line.left_column, 40);
    out.raw("</td>\r\n");
    write_right_cells(out, row, line.right_label, line.right_column, line.unit);
    out.raw("</tr>\r\n");
  }
  out.raw("<tr>\r\n");
  write_label_cell(out, "非法词过滤：");
  // The text area spans two rows. The row with the submit button therefore has three cells of its
  // own instead of four.
  out.raw("<td rowspan=\"2\">").text_area("name=\"webkey\" id=\"webkey\" cols=\"40\" rows=\"5\"", row["webkey"]);
  out.raw("</td>\r\n");
  write_right_cells(out, row, "学员坏评减点：", "webpinb", "坏评所减点数");
  out.raw("</tr>\r\n");
  out.raw("<tr>\r\n<td>&nbsp;</td>\r\n<td>&nbsp;</td>\r\n"
          "<td><input type=\"submit\" name=\"ok\" value=\"").raw(save_caption).raw("\"></td>\r\n</tr>\r\n");
  out.raw("</table>\r\n</form>\r\n</td></tr>\r\n</table>\r\n");
}

// The label of the first numeric setting that is neither digits nor empty.
std::optional<std::string_view> misfilled_numeric_setting(const SiteSettingsRequest& request) {
  // Walks the settings in table order and stops at the first bad one, so a save with several
  // mistakes names one at a time. "12.5" and "-3" are refused because "." and "-" are not digits;
  // "" passes.
  for (std::size_t i = 0; i < setting_columns.size(); ++i) {
    if (setting_columns[i].numeric_label.empty()) continue;
    const std::string& value = request.values[i];
    if (!value.empty() && !is_digits(value)) return setting_columns[i].numeric_label;
  }
  return std::nullopt;
}

// Saves every setting at once, or none when a numeric one is misfilled.
std::string save_settings(db::Database& database, const SiteSettingsRequest& request) {
  // Runs before the transaction opens, so a refusal leaves the stored row untouched.
  if (const auto wrong = misfilled_numeric_setting(request)) {
    return frame::alert_back(std::string(*wrong) + "只能填写数字，未保存！");
  }
  // Built outside the transaction and captured by reference, so the branch for a missing row can
  // still add sysid to it.
  db::Row settings;
  for (std::size_t i = 0; i < setting_columns.size(); ++i) {
    settings.push_back({setting_columns[i].name, request.values[i]});
  }
  // The lookup and the write it decides on share one transaction. The lookup chooses between
  // inserting and updating.
  database.transaction({"j_web"}, [&](db::Session& session) {
    const db::RecordSet current = session.query(settings_row_sql);
    if (current.eof()) {
      // sysid = 1 is what settings_row_sql searches for; without it the new row would never be
      // found again.
      settings.push_back({"sysid", 1});
      db::insert_row(session, "j_web", settings);
      return;
    }
    // Updating by the key of the row just read leaves the agent sub-sites' rows in the same table
    // unchanged.
    db::update_rows(session, "j_web", settings, db::equal_to("webid", current["webid"]));
  });
  return frame::alert_and_go("设计成功！", "sysweb.asp");
}

// A handler returns the markup to write ahead of the page. The key is the "action" value in the
// form's address.
const frame::ActionTable<std::string (*)(db::Database&, const SiteSettingsRequest&)> settings_actions = {
    {"edit", save_settings}};

}  // namespace

void setup::sysweb() {
  const frame::Page page = frame::open_page(*this);
  db::Database& database = *page.database;

  // The settings carry the agents' fee and rate: only an administrator
  // sees or saves them. Other staff land here after signing in, so they get
  // a plain page that says why, not a move to the sign-in.
  const auto staff = frame::signed_in_staff(database, page.session);
  // Stands before the request is read and any action runs, so a post from other staff is not saved
  // either.
  if (!staff || !staff->is_administrator()) {
    page.response.Write(page_head);
    page.response.Write(administrators_only);
    return;
  }

  sql = Variant(settings_row_sql);
  const SiteSettingsRequest request = read_site_settings_request(page.request);
  // The save runs before the row is queried below, so the form that follows its message shows the
  // stored values, not the earlier ones.
  if (auto action = settings_actions.find(request.action)) page.response.Write((*action)(database, request));

  frame::Html out(page.response);
  out.raw(filter_script).raw(page_head);
  const db::RecordSet row = database.query(settings_row_sql);
  // Without a settings row the page stays empty apart from its head and end, as there are no
  // values to fill the form with.
  if (!row.eof()) write_settings_form(out, row);
  out.raw("</body>\r\n</html>\r\n");
}

}  // namespace lanteva
