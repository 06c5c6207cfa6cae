/*
 * Builds the HTML fragments of the wizard's forms as strings, which a step joins in page order.
 * form_head opens the table, the form and the title cell without closing them, so the caller has
 * to do that after its rows. Text passed to raw goes in as markup, while field values, addresses
 * and page source go through the escaping or field-writing calls of frame::Html.
 */
#include "collection/wizard/wizard_parts.h"

#include "frame/html.h"
#include "platform/vb_text.h"

namespace lanteva::collection {

bool asks_to_store(const host::Request& request) { return Trim(text_of(request("change"))) == "yes"; }

std::string form_head(std::string_view on_submit, std::string_view next_action, std::int32_t id,
                      std::string_view mode, std::string_view title) {
  frame::Html out;
  out.raw("<table width=\"760\" border=\"0\" align=\"center\" cellpadding=\"3\" cellspacing=\"1\" "
          "bgcolor=\"#EEF7FF\">\r\n"
          "<form name=\"myform\" method=\"post\" action=\"?\" onsubmit=\"");
  out.raw(on_submit).raw("\">\r\n").hidden_field("action", next_action).hidden_field("ItemID", std::to_string(id));
  // The hidden "change" is what makes asks_to_store answer true once this form is submitted. The
  // title cell stays open after the two blanks.
  out.hidden_field("change", "yes").hidden_field("isEdit", mode).raw("\r\n  <tr><td colspan=\"2\" align=\"center\" class=\"t4\">").raw(title).raw("&nbsp;&nbsp;");
  return out.str();
}

std::string live_frame(std::string_view address) {
  frame::Html out;
  out.raw("  <tr><td colspan=\"2\" class=\"t4\"><iframe src=\"").href({std::string(address), {}});
  // An empty sandbox value applies every restriction; each token added to it would lift one.
  out.raw("\" name=\"myurl\" width=\"98%\" height=\"200\" marginwidth=\"1\" marginheight=\"1\" scrolling=\"auto\" "
          "sandbox=\"\"></iframe></td></tr>\r\n");
  return out.str();
}

// The radio buttons show or hide the cell by its id soucodeid, and the resize links address the
// text area by its id content, so these names must change together. The address is written three
// times, twice as a link target and once as visible text, each through the call that suits its
// place.
std::string source_rows(std::string_view source, std::string_view address) {
  const frame::Link target{std::string(address), {}};
  frame::Html out;
  out.raw("  <tr><td colspan=\"2\" align=\"center\">项 目 编 辑 -- 采集目标网站源代码 "
          "<input type=\"radio\" name=\"soucode\" value=\"0\" onclick=\"soucodeid.style.display='none'\">关闭源代码窗口"
          "<input type=\"radio\" name=\"soucode\" value=\"1\" checked onclick=\"soucodeid.style.display=''\">查看源代码"
          "</td></tr>\r\n"
          "  <tr><td colspan=\"2\" id=\"soucodeid\">");
  out.text_area("name=\"content\" id=\"content\" rows=\"20\" wrap=\"off\" style=\"width:98%\"", source);
  out.raw("<div align=\"right\">"
          "<a href=\"javascript:admin_Size(-20,'content')\" onclick=\"content_Size(-20,'content')\">"
          "<img src=\"images/minus.gif\" border=\"0\"></a> "
          "<a href=\"javascript:admin_Size(20,'content')\" onclick=\"content_Size(20,'content')\">"
          "<img src=\"images/plus.gif\" border=\"0\"></a></div></td></tr>\r\n"
          "  <tr><td colspan=\"2\">采集的目标地址 → <a href=\"");
  out.href(target).raw("\" target=\"_blank\"><font color=\"red\">").text(address);
  // The view-source prefix is written raw in front, because href receives the plain address alone.
  out.raw(" </font></a>&nbsp;&nbsp;&nbsp;&nbsp;<a href=\"view-source:").href(target);
  out.raw("\" target=\"_blank\"><font color=\"blue\">点击查看目标源代码</font></a></td></tr>\r\n");
  return out.str();
}

// A comparison without an answer counts as unequal, and the piece is returned unchanged.
Variant nnul(const Variant& piece) { return vb_equals(piece, Variant("0")).value_or(false) ? Variant("") : piece; }

std::string marker_area(std::string_view name, int columns, const Variant& value, int jc) {
  frame::Html out;
  out.text_area("name=\"" + std::string(name) + "\" rows=\"5\" cols=\"" + std::to_string(columns) + "\"", value);
  // The number is passed to the page script's jc function; 0 leaves the button out.
  if (jc > 0) {
    out.raw(" <input type=\"button\" value=\"检测唯一代码\" onclick=\"jc(").raw(std::to_string(jc)).raw(")\">");
  }
  return out.str();
}

// The attributes follow the closing quote of size directly, so a non-empty text must begin with a
// space.
std::string text_input(std::string_view name, std::string_view size, const Variant& value,
                       std::string_view attributes) {
  const std::string stated =
      "name=\"" + std::string(name) + "\" type=\"text\" size=\"" + std::string(size) + "\"" + std::string(attributes);
  return frame::Html().text_field(stated, value).str();
}

// The width lands right after "<td" and needs a leading space too. Label and field are taken as
// finished markup, so plain text has to be escaped before it gets here.
std::string labelled_row(std::string_view label, std::string_view field, std::string_view width) {
  return frame::Html()
      .raw("  <tr><td")
      .raw(width)
      .raw(" align=\"right\" nowrap><b>")
      .raw(label)
      .raw("</b></td><td>")
      .raw(field)
      .raw("</td></tr>\r\n")
      .str();
}

// A browser sends the box as "1" when ticked and leaves the field out of the request otherwise.
std::string button_row(std::string_view next_caption, std::string_view box_name) {
  frame::Html out;
  out.raw("  <tr><td>&nbsp;</td><td align=\"center\">"
          "<input type=\"button\" name=\"B12\" value=\"返回上一页\" onclick=\"history.back()\">&nbsp;&nbsp;"
          "<input type=\"submit\" name=\"B22\" value=\"");
  out.raw(next_caption).raw("\" class=\"button\">&nbsp;&nbsp;<input type=\"checkbox\" name=\"").raw(box_name);
  out.raw("\" value=\"1\" checked>显示源码</td></tr>\r\n");
  return out.str();
}

}  // namespace lanteva::collection
