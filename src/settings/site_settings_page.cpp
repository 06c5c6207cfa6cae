// The site settings page "sysweb.asp": shows the settings row of j_web
// (sysid = 1) in one form and saves all of its columns at once.
#include "frame/alert.h"
#include "frame/escape.h"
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

constexpr std::string_view settings_row_sql = "select * from j_web where sysid=1";
constexpr std::string_view save_caption = "  设 置  ";

struct SettingColumn {
  db::SqlName name;
  Variant setup::*property;
  // Numeric settings hold digits or nothing; the label names the field in
  // the refusal of a save that breaks this.
  std::string_view numeric_label;
};

// In the order of the settings table; the save reads and checks them so.
constexpr std::array<SettingColumn, 26> setting_columns{{
    {"webname", &setup::webname, ""},
    {"webtitle", &setup::webtitle, ""},
    {"webption", &setup::webption, ""},
    {"webwords", &setup::webwords, ""},
    {"weblink", &setup::weblink, ""},
    {"webmail", &setup::webmail, ""},
    {"webtel", &setup::webtel, ""},
    {"webqq", &setup::webqq, ""},
    {"websj", &setup::websj, ""},
    {"webicp", &setup::webicp, ""},
    {"websefei", &setup::websefei, "教员信息收费"},
    {"websufei", &setup::websufei, "学员信息收费"},
    {"webxb", &setup::webxb, "小班收费"},
    {"webvip", &setup::webvip, "教员VIP收费"},
    {"websuvip", &setup::websuvip, "学员VIP收费"},
    {"webtgzj", &setup::webtgzj, "投稿金额"},
    {"webtgds", &setup::webtgds, "投稿点数"},
    {"webxiaofei", &setup::webxiaofei, "消费数据删除天数"},
    {"webxhzx", &setup::webxhzx, "回复学好咨询加点"},
    {"webpina", &setup::webpina, "学员好评加点"},
    {"webpinb", &setup::webpinb, "学员坏评减点"},
    {"webkey", &setup::webkey, ""},
    {"webgq", &setup::webgq, "代理过期删除"},
    {"webdlyuf", &setup::webdlyuf, "代理收费"},
    {"webmyurl", &setup::webmyurl, ""},
    {"webbl", &setup::webbl, "代理购买会员币"},
}};

// One line of the form: a text setting on the left, a numeric one on the
// right with its unit.
struct FormRow {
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

constexpr std::string_view digit_filter_handlers =
    " onkeypress=\"return regInput(this,/^[0-9]*$/,String.fromCharCode(event.charCode||event.keyCode))\""
    " onpaste=\"return "
    "regInput(this,/^[0-9]*$/,(event.clipboardData||window.clipboardData).getData('Text'))\""
    " ondrop=\"return regInput(this,/^[0-9]*$/,event.dataTransfer.getData('Text'))\"";

std::string stored_text(const db::RecordSet& row, std::string_view column) {
  return frame::html_escape(text_of(row[column]));
}

// name="C" type="text" id="C"
std::string named_text_box(std::string_view column) {
  const std::string name(column);
  return "name=\"" + name + "\" type=\"text\" id=\"" + name + "\"";
}

std::string text_field(const db::RecordSet& row, std::string_view column, int size) {
  std::string tail = " size=\"" + std::to_string(size) + "\"";
  if (size == 40) tail += " class=\"button1\"";
  return frame::Html().text_field(named_text_box(column), row[column], tail).str();
}

std::string numeric_field(const db::RecordSet& row, std::string_view column) {
  std::string tail = " size=\"5\"";
  if (column == "webdlyuf") tail += " class=\"button1\"";
  return frame::Html().text_field(named_text_box(column), row[column], tail + std::string(digit_filter_handlers)).str();
}

std::string label_cell(std::string_view label) {
  return "<td align=\"right\">" + std::string(label) + "</td>\r\n";
}

std::string right_cells(const db::RecordSet& row, std::string_view label, std::string_view column,
                        std::string_view unit) {
  return label_cell(label) + "<td>" + numeric_field(row, column) + std::string(unit) + "</td>\r\n";
}

std::string settings_form(const db::RecordSet& row) {
  std::string form =
      "<table width=\"670\" border=\"0\" align=\"center\" cellpadding=\"0\" cellspacing=\"0\">\r\n"
      "<tr><td height=\"30\" align=\"center\" bgcolor=\"#3366CC\"><span class=\"STYLE2\">系 统 基 本 设 置"
      "</span></td></tr>\r\n"
      "<tr><td>\r\n"
      "<form name=\"form1\" method=\"post\" action=\"sysweb.asp?action=edit\">\r\n"
      "<table width=\"100%\" border=\"0\" cellpadding=\"3\" cellspacing=\"1\">\r\n";
  form += "<tr>\r\n" + label_cell("网站域名：") + "<td>" + text_field(row, "webmyurl", 15) +
          " <span class=\"STYLE1\">（前边不要加www.）</span></td>\r\n" +
          right_cells(row, "代理过期删除：", "webgq", "天后删除无效代理账户") + "</tr>\r\n";
  form += "<tr>\r\n<td>&nbsp;</td><td>&nbsp;</td>\r\n" +
          right_cells(row, "代理收费：", "webdlyuf", "元一个月") + "</tr>\r\n";
  form += "<tr>\r\n<td>&nbsp;</td><td>&nbsp;</td>\r\n" +
          right_cells(row, "代理购买会员币：", "webbl", "打" + stored_text(row, "webbl") + "折") +
          "</tr>\r\n";
  for (const FormRow& line : plain_rows) {
    form += "<tr>\r\n" + label_cell(line.left_label) + "<td>" + text_field(row, line.left_column, 40) +
            "</td>\r\n" + right_cells(row, line.right_label, line.right_column, line.unit) + "</tr>\r\n";
  }
  form += "<tr>\r\n" + label_cell("非法词过滤：") + "<td rowspan=\"2\">" +
          frame::Html().text_area("name=\"webkey\" id=\"webkey\" cols=\"40\" rows=\"5\"", row["webkey"]).str() +
          "</td>\r\n" +
          right_cells(row, "学员坏评减点：", "webpinb", "坏评所减点数") + "</tr>\r\n";
  form +=
      "<tr>\r\n<td>&nbsp;</td>\r\n<td>&nbsp;</td>\r\n"
      "<td><input type=\"submit\" name=\"ok\" value=\"" +
      std::string(save_caption) + "\"></td>\r\n</tr>\r\n";
  form += "</table>\r\n</form>\r\n</td></tr>\r\n</table>\r\n";
  return form;
}

// The label of the first numeric setting that is neither digits nor empty.
std::optional<std::string_view> misfilled_numeric_setting(const setup& page) {
  for (const SettingColumn& column : setting_columns) {
    if (column.numeric_label.empty()) continue;
    const std::string& value = (page.*column.property).as_string();
    if (!value.empty() && !is_digits(value)) return column.numeric_label;
  }
  return std::nullopt;
}

void store_settings(db::Database& database, const setup& page) {
  db::Row settings;
  for (const SettingColumn& column : setting_columns) settings.push_back({column.name, page.*column.property});
  database.transaction({"j_web"}, [&](db::Session& session) {
    const db::RecordSet current = session.query(settings_row_sql);
    if (current.eof()) {
      settings.push_back({"sysid", 1});
      db::insert_row(session, "j_web", settings, "webid");
      return;
    }
    db::update_rows(session, "j_web", settings, db::equal_to("webid", current["webid"]));
  });
}

}  // namespace

void setup::sysweb() {
  const frame::Page page = frame::open_page(*this);
  db::Database& database = *page.database;

  // The settings carry the agents' fee and rate: only an administrator
  // sees or saves them. Other staff land here after signing in, so they get
  // a plain page that says why, not a move to the sign-in.
  const auto staff = frame::signed_in_staff(database, page.session);
  if (!staff || !staff->is_administrator()) {
    Response->Write(page_head);
    Response->Write(administrators_only);
    return;
  }

  sql = Variant(settings_row_sql);
  const bool save_asked =
      text_of((*Request)("action")) == "edit" && text_of(Request->Form("ok")) == save_caption;
  if (save_asked) {
    for (const SettingColumn& column : setting_columns) {
      this->*column.property = Variant(Trim(text_of(Request->Form(column.name.text()))));
    }
    if (const auto wrong = misfilled_numeric_setting(*this)) {
      Response->Write(frame::alert_back(std::string(*wrong) + "只能填写数字，未保存！"));
    } else {
      store_settings(database, *this);
      Response->Write(frame::alert_and_go("设计成功！", "sysweb.asp"));
    }
  }

  Response->Write(filter_script);
  Response->Write(page_head);
  const db::RecordSet row = database.query(settings_row_sql);
  if (!row.eof()) Response->Write(settings_form(row));
  Response->Write("</body>\r\n</html>\r\n");
}

}  // namespace lanteva
