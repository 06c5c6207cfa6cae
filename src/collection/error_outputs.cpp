// The three ways a collection handler reports: OutErrors (an alert, then
// back in the history; the page goes on), OutScript (an alert, then on to
// the referring page; the reply ends) and ReturnError (a box in the page).
#include "collection/collection_page.h"
#include "collection/return_address.h"
#include "frame/escape.h"
#include "frame/html.h"
#include "frame/setup.h"
#include "platform/vb_text.h"

namespace lanteva {

namespace collection {

namespace {

// A list of "<li>" items becomes one alert line per item. Each piece is
// escaped for the script string, so no message can end it.
std::string alert_text(std::string_view msg) {
  const std::string text = ReplaceText(std::string(msg), "<li>", "");
  const std::string folded = LCase(text);  // ASCII only: byte positions stay
  constexpr std::string_view closing = "</li>";
  std::string out;
  std::size_t start = 0;
  for (std::size_t found; (found = folded.find(closing, start)) != std::string::npos; start = found + closing.size()) {
    out += frame::js_string_escape(std::string_view(text).substr(start, found - start)) + "\\n";
  }
  return out + frame::js_string_escape(std::string_view(text).substr(start));
}

}  // namespace

void out_errors(host::Response& response, std::string_view msg) {
  frame::Html out(response);
  out.raw("<script language=\"javascript\">\r\n");
  out.raw("alert(\"").raw(alert_text(msg)).raw("\");history.back();\r\n");
  out.raw("</script>\r\n");
  response.Flush();
}

void out_script(const host::Request& request, host::Response& response, std::string_view action,
                std::string_view msg) {
  const std::string target = return_address(request, action);
  frame::Html out(response);
  out.raw("<script language=\"javascript\">\r\n");
  out.raw("alert(\"").raw(alert_text(msg)).raw("\");location.replace(\"").raw(frame::js_string_escape(target));
  out.raw("\");\r\n");
  out.raw("</script>\r\n");
  response.Flush();
  response.End();
}

void return_error(host::Response& response, std::string_view errmsg) {
  frame::Html out(response);
  out.raw("<table width=760 cellpadding=5 cellspacing=1 border=0 align=center bgcolor=#EFF7FF>\r\n");
  out.raw("  <tr><td colspan=2 align=center class=t4>错误提示信息!</td></tr>\r\n");
  out.raw("  <tr><td colspan=2 align=center height=50>").raw(errmsg).raw("</td></tr>\r\n");
  out.raw("</table><br>\r\n");
  response.Flush();
}

}  // namespace collection

void setup::OutErrors(Variant& msg) { collection::out_errors(*Response, text_of(msg)); }

void setup::OutScript(Variant& msg) { collection::out_script(*Request, *Response, Action, text_of(msg)); }

void setup::ReturnError(Variant& errmsg) { collection::return_error(*Response, text_of(errmsg)); }

}  // namespace lanteva
