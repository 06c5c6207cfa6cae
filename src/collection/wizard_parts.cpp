/*
 * Builds the HTML pieces of a collection wizard page as strings, which the caller joins in page
 * order. form_head opens a table and a form that nothing here closes, so the caller adds the
 * closing tags after the last row. The hidden "change" field it writes is what asks_to_store looks
 * for when the form is posted.
 */
#include "collection/wizard_parts.h"

#include "frame/escape.h"
#include "platform/vb_text.h"

namespace lanteva::collection {

using frame::html_escape;

// The match is exact apart from outer blanks: " yes " counts, "YES" does not.
bool asks_to_store(const host::Request& request) { return Trim(text_of(request("change"))) == "yes"; }

// The title cell is left open so that the caller can add to it, and the caller must end that cell
// and row. Only mode is escaped; on_submit, next_action and title go in as markup.
std::string form_head(std::string_view on_submit, std::string_view next_action, std::int32_t id,
                      std::string_view mode, std::string_view title) {
  return "<table width=\"760\" border=\"0\" align=\"center\" cellpadding=\"3\" cellspacing=\"1\" "
         "bgcolor=\"#EEF7FF\">\r\n"
         "<form name=\"myform\" method=\"post\" action=\"?\" onsubmit=\"" +
         std::string(on_submit) +
         "\">\r\n"
         "<input type=\"hidden\" name=\"action\" value=\"" +
         std::string(next_action) + "\"><input type=\"hidden\" name=\"ItemID\" value=\"" + std::to_string(id) +
         "\"><input type=\"hidden\" name=\"change\" value=\"yes\"><input type=\"hidden\" name=\"isEdit\" value=\"" +
         html_escape(mode) + "\">\r\n  <tr><td colspan=\"2\" align=\"center\" class=\"t4\">" + std::string(title) +
         "&nbsp;&nbsp;";
}

// The empty sandbox attribute puts every restriction on the framed page, so its scripts and forms
// do not run.
std::string live_frame(std::string_view address) {
  return "  <tr><td colspan=\"2\" class=\"t4\"><iframe src=\"" + html_escape(address) +
         "\" name=\"myurl\" width=\"98%\" height=\"200\" marginwidth=\"1\" marginheight=\"1\" scrolling=\"auto\" "
         "sandbox=\"\"></iframe></td></tr>\r\n";
}

// Escaping the source keeps a "</textarea>" inside it from ending the box early. The radio buttons
// show and hide the cell by its id, so "soucodeid" must stay the same in all three places.
std::string source_rows(std::string_view source, std::string_view address) {
  const std::string shown = html_escape(address);
  return "  <tr><td colspan=\"2\" align=\"center\">项 目 编 辑 -- 采集目标网站源代码 "
         "<input type=\"radio\" name=\"soucode\" value=\"0\" onclick=\"soucodeid.style.display='none'\">关闭源代码窗口"
         "<input type=\"radio\" name=\"soucode\" value=\"1\" checked onclick=\"soucodeid.style.display=''\">查看源代码"
         "</td></tr>\r\n"
         "  <tr><td colspan=\"2\" id=\"soucodeid\"><textarea name=\"content\" id=\"content\" rows=\"20\" wrap=\"off\" "
         "style=\"width:98%\">" +
         html_escape(source) +
         "</textarea><div align=\"right\">"
         "<a href=\"javascript:admin_Size(-20,'content')\" onclick=\"content_Size(-20,'content')\">"
         "<img src=\"images/minus.gif\" border=\"0\"></a> "
         "<a href=\"javascript:admin_Size(20,'content')\" onclick=\"content_Size(20,'content')\">"
         "<img src=\"images/plus.gif\" border=\"0\"></a></div></td></tr>\r\n"
         "  <tr><td colspan=\"2\">采集的目标地址 → <a href=\"" +
         shown + "\" target=\"_blank\"><font color=\"red\">" + shown +
         " </font></a>&nbsp;&nbsp;&nbsp;&nbsp;<a href=\"view-source:" + shown +
         "\" target=\"_blank\"><font color=\"blue\">点击查看目标源代码</font></a></td></tr>\r\n";
}

std::string marker_area(std::string_view name, int columns, const Variant& value, int jc) {
  std::string area = "<textarea name=\"" + std::string(name) + "\" rows=\"5\" cols=\"" + std::to_string(columns) +
                     "\">" + html_escape(text_of(value)) + "</textarea>";
  // A jc of 0 or less leaves the button out; 2 gives onclick="jc(2)".
  if (jc > 0) area += " <input type=\"button\" value=\"检测唯一代码\" onclick=\"jc(" + std::to_string(jc) + ")\">";
  return area;
}

// The box starts ticked. A browser sends box_name=1 when it is ticked and no field at all when it
// is cleared.
std::string button_row(std::string_view next_caption, std::string_view box_name) {
  return "  <tr><td>&nbsp;</td><td align=\"center\">"
         "<input type=\"button\" name=\"B12\" value=\"返回上一页\" onclick=\"history.back()\">&nbsp;&nbsp;"
         "<input type=\"submit\" name=\"B22\" value=\"" +
         std::string(next_caption) +
         "\" class=\"button\">&nbsp;&nbsp;"
         "<input type=\"checkbox\" name=\"" +
         std::string(box_name) + "\" value=\"1\" checked>显示源码</td></tr>\r\n";
}

}  // namespace lanteva::collection
