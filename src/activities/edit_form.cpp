/*
 * Writes the shared markup of an edit page in three pieces, called in order: the head, the opened
 * form, and its close, with the caller's own rows between the last two. The opening leaves an
 * outer table, the form and an inner table open, which the close ends in reverse order. Both take
 * the same EditForm, because its column count sets the spans of the first and last rows.
 */
#include "activities/edit_form.h"

#include "activities/addresses.h"
#include "activities/markup.h"

#include <string>

namespace lanteva::activities {

void write_edit_head(frame::Html& out) {
  out.raw("<html>\r\n<head>\r\n"
          "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\r\n"
          "<title>无标题文档</title>\r\n"
          "<link href=\"Image/rivel.css\" rel=\"stylesheet\" type=\"text/css\">\r\n"
          "</head>\r\n<body>\r\n");
}

void open_edit_form(frame::Html& out, const EditForm& form, const Variant& teacher, const Variant& name) {
  out.raw("<table width=\"600\" border=\"0\" align=\"center\" cellpadding=\"0\" cellspacing=\"0\">\r\n<tr><td>\r\n"
          "<form name=\"form1\" method=\"post\" action=\"")
      .href({"?", {{"action", "save"}, {"id", std::to_string(form.record_id)}}})
      .raw("\">\r\n");
  out.raw("<table ").raw(form.table_attributes).raw(">\r\n");
  out.raw("<tr><td colspan=\"").raw(std::to_string(form.columns)).raw("\" align=\"center\">").raw(form.title)
      .raw("</td></tr>\r\n");
  out.raw("<tr><td width=\"15%\">发送者：</td>");
  // The label takes one column and the value cell the rest: with 4 columns it spans 3, while with
  // 2 a plain cell is enough.
  if (form.columns > 2) {
    out.raw("<td colspan=\"").raw(std::to_string(form.columns - 1)).raw("\">");
  } else {
    out.raw("<td>");
  }
  write_link(out, record_link(address::teacher_record, teacher), trimmed(name)).raw("</td></tr>\r\n");
}

void close_edit_form(frame::Html& out, const EditForm& form) {
  const std::string span = std::to_string(form.columns);
  out.raw("<tr><td colspan=\"").raw(span).raw("\">&nbsp;</td></tr>\r\n");
  out.raw("<tr><td colspan=\"").raw(span).raw("\" align=\"center\">"
          "<input type=\"submit\" name=\"Submit\" value=\" 确 认 修 改 \"></td></tr>\r\n");
  out.raw("</table>\r\n</form>\r\n</td></tr>\r\n</table>\r\n");
}

}  // namespace lanteva::activities
