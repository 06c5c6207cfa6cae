// The first wizard step, the item's basic settings ("add" and "edit"), and
// the step links every step's heading shows in edit mode.
#include "collection/collection_handlers.h"
#include "collection/items/channel_names.h"
#include "collection/collection_page.h"
#include "collection/items/news_item.h"
#include "collection/wizard/wizard_parts.h"
#include "frame/escape.h"
#include "frame/html.h"
#include "frame/setup.h"
#include "platform/host/response.h"
#include "platform/vb_text.h"

#include <array>
#include <string>
#include <vector>

namespace lanteva {

namespace {

// Label k belongs to the box RemoveCode<k> and to flag k of the stored text, the same order in
// which html2ubb applies its patterns. Moving a label alone would make a box switch a different
// filter.
constexpr std::array<std::string_view, collection::remove_code_flags> filter_labels = {
    "SCRIPT", "IFARME", "OBJECT", "APPLET", "DIV", "FONT", "SPAN", "A", "IMG", "FORM", "HTML"};

// The leading space lets the word follow a quoted attribute directly.
std::string checked_if(bool on) { return on ? " checked" : ""; }

// A pair of radio buttons "0" (否) and "1" (是).
std::string yes_no(std::string_view name, bool no, bool yes, std::string_view onclick_no = "",
                   std::string_view onclick_yes = "") {
  // The two states come in separately, so both can be false and neither button is ticked. The
  // onclick texts follow an attribute directly and bring their own leading space.
  const std::string n(name);
  return "<input type=\"radio\" name=\"" + n + "\" value=\"0\"" + checked_if(no) + std::string(onclick_no) +
         ">否 <input type=\"radio\" name=\"" + n + "\" value=\"1\"" + checked_if(yes) + std::string(onclick_yes) +
         ">是";
}

// row_attributes goes straight after "<tr" and must begin with a space when not empty. Label and
// fields are written as markup.
void settings_row(frame::Html& out, std::string_view label, std::string_view fields,
                  std::string_view row_attributes = "") {
  out.raw("  <tr").raw(row_attributes).raw("><td width=\"23%\" align=\"right\"><b>").raw(label);
  out.raw("</b></td><td width=\"77%\">").raw(fields).raw("</td></tr>\r\n");
}

// The columns of the channel tree as a script table, and changeselect,
// which fills the column menu with the chosen channel's columns.
std::string column_script(db::Database& database) {
  // The condition drops columns with an empty name, and those whose name is null as well, since a
  // comparison with null is not true in SQL.
  db::RecordSet rows = database.query("SELECT lm2,lmid,id FROM j_lm WHERE lm2<>''");
  frame::Html script;
  script.raw("<script language=\"javascript\">\r\nvar onecount;\r\nsubcat = new Array();\r\n");
  int count = 0;
  for (; !rows.eof(); rows.move_next(), ++count) {
    // Each entry is name, channel id, column id, and changeselect reads them by the positions 0, 1
    // and 2. Escaping keeps a quote in a name from ending the script string.
    script.raw("subcat[").raw(std::to_string(count)).raw("] = new Array(\"");
    script.raw(frame::js_string_escape(text_of(rows["lm2"]))).raw("\",\"");
    script.raw(frame::js_string_escape(text_of(rows["lmid"]))).raw("\",\"");
    script.raw(frame::js_string_escape(text_of(rows["id"]))).raw("\");\r\n");
  }
  // The counter has risen once per row written, so it equals the number of entries and bounds the
  // loop in changeselect.
  script.raw("onecount=").raw(std::to_string(count)).raw(";\r\n");
  // For the value "3|News" the menu gets the columns whose channel id is "3". If there are none,
  // it gets the single option "News" with value 0, so the menu is not left empty. The function
  // finds the menu through the form name myyform, which has to match the form written below.
  script.raw(
      "function changeselect(locationid) {\r\n"
      "  var parts = locationid.split(\"|\");\r\n"
      "  var list = document.myyform.ClassID;\r\n"
      "  list.length = 0;\r\n"
      "  for (var i = 0; i < onecount; i++) {\r\n"
      "    if (subcat[i][1] == parts[0]) list.options[list.length] = new Option(subcat[i][0], subcat[i][2]);\r\n"
      "  }\r\n"
      "  if (list.length == 0) list.options[0] = new Option(parts.length > 1 ? parts[1] : \"\", \"0\");\r\n"
      "}\r\n"
      "</script>\r\n");
  return script.str();
}

// Offers the saved column alone; the rest of the channel's columns arrive when changeselect
// refills the menu. A value that is null, unreadable or not above 0 shows the placeholder with
// value 0.
std::string column_option(db::Database& database, const Variant& stored) {
  const std::int32_t column = TryCLng(stored).value_or(0);
  if (column <= 0) return "<option value=\"0\">选择频道</option>";
  const auto names = collection::ChannelNames::read(database, {column});
  return frame::Html()
      .raw("<option value=\"")
      .raw(std::to_string(column))
      .raw("\">")
      .text(names.column(column))
      .raw("</option>")
      .str();
}

std::string rule_options(const Variant& stored) {
  if (stored.is_null()) return "";
  frame::Html options;
  for (const std::string& rule : Split(text_of(stored), collection::marker_separator)) {
    // Skips the empty piece that a trailing separator leaves, and one-character remains. The rule
    // is both value and caption, escaped in each place.
    if (Len(rule) > 1) options.raw("<option value=\"").text(rule).raw("\">").text(rule).raw("</option>");
  }
  return options.str();
}

}  // namespace

// Writes the whole first form, filled from the item's row for the mode "edit" and with starting
// values for every other mode. The row is read before any output, so an unknown id yields the
// notice alone and no half-written form.
void collection::collection_item(CollectionPage& page, const Variant& mode) {
  db::Database& database = *page.database;
  // A reference into the page's state: the id set below is also the one add_edit puts into its
  // links.
  std::int16_t& item_id = page.state.item_id;
  const bool editing = text_of(mode) == "edit";

  db::RecordSet item;
  if (editing) {
    item = database.query(
        "SELECT ItemID,ItemName,SiteUrl,ChannelID,ClassID,Encoding,IsDown,IsNowTime,AllHits,RemoveCode,"
        "RemoteListUrl,IsPagination,PaginalList,startid,lastid,strReplace FROM J_NC_NewsItem WHERE ItemID=?",
        {Variant(std::int32_t{item_id})});
    if (item.eof()) return write_notice(page.response, "错误的系统参数!");
    item_id = TryCInt(item["ItemID"]).value_or(0);
  } else {
    // Clears an id left in the state, so the form of a new item does not carry the id of an
    // existing one.
    item_id = 0;
  }
  // Only the chosen branch is evaluated, so the record set, which stays unopened for a new item,
  // is not touched then.
  const auto stored = [&](std::string_view column, const char* fresh) {
    return editing ? item[column] : Variant(fresh);
  };
  const auto number = [&](std::string_view column, std::int32_t fresh) {
    // A stored value that does not convert becomes -1. It is neither 0 nor positive, so yes_no
    // ticks neither button instead of showing a choice that was not stored.
    return editing ? TryCLng(item[column]).value_or(-1) : fresh;
  };
  // A new item has no flags, which leaves every filter box clear.
  std::vector<std::string> flags = editing ? Split(text_of(item["RemoveCode"]), "|") : std::vector<std::string>{};

  frame::Html out(page.response);
  out.raw(column_script(database));
  out.raw("<table width=\"760\" border=\"0\" align=\"center\" cellpadding=\"3\" cellspacing=\"1\" bgcolor=\"#EEF7FF\">\r\n");
  out.raw("<form name=\"myyform\" method=\"post\" action=\"?\" onsubmit=\"return CheckForm()\">\r\n");
  // Submitting leads to step2, and "change" set to "yes" marks the request as one that stores,
  // unlike the step links.
  out.raw("<input type=\"hidden\" name=\"action\" value=\"step2\">"
          "<input type=\"hidden\" name=\"ItemID\" value=\"").raw(std::to_string(item_id));
  out.raw("\"><input type=\"hidden\" name=\"change\" value=\"yes\">"
          "<input type=\"hidden\" name=\"isEdit\" value=\"").text(mode).raw("\">\r\n");
  out.raw("  <tr><td colspan=\"2\" align=\"center\" class=\"t4\">").raw(editing ? "编辑采集项目" : "新的采集项目");
  out.raw("&nbsp;&nbsp;");
  // add_edit writes to the same response through its own Html, so the call must stay between the
  // lines that open and close the title cell. It goes by state.mode, not by the mode argument used
  // here.
  add_edit(page.response, page.state);
  out.raw("</td></tr>\r\n");

  settings_row(out, "项目名称：", text_input("ItemName", "40", stored("ItemName", "")));
  settings_row(out, "目标站点URL：", text_input("SiteUrl", "40", stored("SiteUrl", "http://")));
  // Choosing a channel passes the option's value to changeselect, which empties and refills the
  // ClassID menu of the next row.
  settings_row(out, "所属频道：",
               "<select name=\"ChannelID\" onchange=\"changeselect(this.value)\">" +
                   channel_options(database, editing ? item["ChannelID"] : Variant()) + "</select>");
  settings_row(out, "所属栏目：",
               "<select name=\"ClassID\">" +
                   (editing ? column_option(database, item["ClassID"])
                            : std::string("<option value=\"0\">选择频道</option>")) +
                   "</select>");
  // The menu merely copies its choice into the Encoding field, so an encoding it does not list can
  // be typed by hand.
  settings_row(out, "目标文档编码：",
               text_input("Encoding", "15", stored("Encoding", "GB2312")) +
                   " 请选择编码→<select name=\"selEncoding\" size=\"1\" "
                   "onchange=\"document.myyform.Encoding.value=this.options[this.selectedIndex].value\">"
                   "<option>请选择编码</option><option value=\"GB2312\">GB2312</option>"
                   "<option value=\"UTF-8\">UTF-8</option><option value=\"BIG5\">BIG5</option></select>");
  const std::int32_t is_down = number("IsDown", 1);
  settings_row(out, "是否下载图片到本地：", yes_no("IsDown", is_down == 0, is_down == 1));
  const std::int32_t now_time = number("IsNowTime", 1);
  // Any positive number reads as yes here, while IsDown above takes 1 alone.
  settings_row(out, "是否显示为最新时间：", yes_no("IsNowTime", now_time == 0, now_time > 0));
  settings_row(out, "初始点击数：", text_input("AllHits", "10", stored("AllHits", "0")));

  std::string boxes;
  for (std::size_t k = 0; k < filter_labels.size(); ++k) {
    // The size test comes first, so a flag text with fewer pieces than labels leaves the remaining
    // boxes clear without reading past its end.
    const bool ticked = k < flags.size() && reads_as_one(Variant(flags[k]));
    boxes += "<input type=\"checkbox\" name=\"RemoveCode" + std::to_string(k) + "\" value=\"1\"" + checked_if(ticked) +
             ">" + std::string(filter_labels[k]) + " ";
    // Breaks the line after the fifth box, DIV.
    if (k == 4) boxes += "<br>";
  }
  settings_row(out, "内容过滤设置：", boxes);
  settings_row(out, "远程列表URL：", text_input("RemoteListUrl", "70", stored("RemoteListUrl", "")));
  const std::int32_t paginated = number("IsPagination", 0);
  // The buttons show or hide the two rows below by their ids Pageinate1 and Pageinate2, so the ids
  // here and there must agree.
  settings_row(out, "是否列表分页采集：",
               yes_no("IsPagination", paginated == 0, paginated > 0,
                      " onclick=\"Pageinate1.style.display='none';Pageinate2.style.display='none'\"",
                      " onclick=\"Pageinate1.style.display='';Pageinate2.style.display=''\""));
  // Gives the rows the same state at loading that the buttons set later. Hidden fields are still
  // submitted, so the page address and the range reach the server even with paging off.
  const std::string hidden_rows = paginated > 0 ? "" : " style=display:none";
  settings_row(out, "远程列表分页URL：",
               text_input("PaginalList", "70", stored("PaginalList", "")) +
                   " * 分页代码 <font color=\"red\">{$pageid}</font>",
               " id=\"Pageinate1\"" + hidden_rows);
  settings_row(out, "远程列表起始页：",
               "开始页：" + text_input("startid", "6", stored("startid", "1")) +
                   " - 结束页：" + text_input("lastid", "6", stored("lastid", "2")) +
                   " * 例如：1 - 9 或者 9 - 1",
               " id=\"Pageinate2\"" + hidden_rows);
  // A browser submits just the selected option of a list box, so strReplace cannot carry the whole
  // rule list. The hidden ReplaceList stands beside it and starts empty, also when the list box is
  // filled from an existing item.
  settings_row(
      out, "内容字符替换操作：",
      "<table border=\"0\" cellpadding=\"0\" cellspacing=\"0\"><tr><td>"
      "<select name=\"strReplace\" size=\"2\" style=\"width:300px;height:100px\" ondblclick=\"ModifyReplace()\">" +
          (editing ? rule_options(item["strReplace"]) : std::string()) +
          "</select></td><td>"
          "<input type=\"button\" name=\"addreplace\" value=\"添加替换字符\" onclick=\"AddReplace()\"><br>"
          "<input type=\"button\" name=\"modifyreplace\" value=\"修改当前字符\" onclick=\"ModifyReplace()\"><br>"
          "<input type=\"button\" name=\"delreplace\" value=\"删除当前字符\" onclick=\"DelReplace()\">"
          "<input type=\"hidden\" name=\"ReplaceList\" value=\"\"></td></tr></table>");
  out.raw("  <tr><td colspan=\"2\" align=\"center\">"
          "<input type=\"button\" name=\"B12\" value=\"返回上一页\" onclick=\"history.back()\">&nbsp;&nbsp;"
          "<input type=\"submit\" name=\"B22\" value=\" 下一步 \" class=\"button\">&nbsp;&nbsp;"
          "<input type=\"checkbox\" name=\"ShowCode\" value=\"1\" checked>显示源码</td></tr>\r\n");
  out.raw("</form>\r\n</table>\r\n");
}

void collection::add_edit(host::Response& response, const CollectionState& state) {
  // A new item has no row for the later steps to open, so it gets no links.
  if (state.mode != "edit") return;
  const std::string id = std::to_string(state.item_id);
  frame::Html out(response);
  out.raw("<a href='").href({"?", {{"action", "edit"}, {"showcode", "1"}, {"ItemID", id}}}).raw("'> 第一步</a>");
  constexpr std::array<std::string_view, 4> later = {"第二步", "第三步", "第四步", "第五步"};
  for (std::size_t k = 0; k < later.size(); ++k) {
    // k runs from 0 to 3 and gives the actions step2 to step5; the first step is written apart
    // because its action is "edit". isEdit hands the mode on, so the next page can show the links
    // again.
    const frame::Link step{"?", {{"action", "step" + std::to_string(k + 2)}, {"showcode", "1"}, {"isEdit", state.mode},
                                 {"ItemID", id}}};
    out.raw("|<a href='").href(step).raw("'>").raw(later[k]).raw("</a>");
  }
}

// The component's entry to the same code: at_edge supplies the page, and the mode is passed on
// unchanged.
void setup::CollectionItem(Variant& mode) {
  collection::at_edge(*this, [&](collection::CollectionPage& page) { collection::collection_item(page, mode); });
}

// Needs the state and the response but no CollectionPage, hence with_state in place of at_edge.
void setup::addEdit() {
  collection::with_state(*this, [&](collection::CollectionState& state) { collection::add_edit(*Response, state); });
}

}  // namespace lanteva
