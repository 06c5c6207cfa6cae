// The three ways a collection handler reports: OutErrors (an alert, then
// back in the history; the page goes on), OutScript (an alert, then on to
// the referring page; the reply ends) and ReturnError (a box in the page).
#include "collection/return_address.h"
#include "frame/escape.h"
#include "frame/html.h"
#include "frame/setup.h"
#include "platform/host/request.h"
#include "platform/host/response.h"
#include "platform/vb_text.h"

namespace lanteva {

namespace {

// A list of "<li>" items becomes one alert line per item. Each piece is
// escaped for the script string, so no message can end it.
std::string alert_text(const Variant& msg) {
  const std::string text = ReplaceText(text_of(msg), "<li>", "");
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

void setup::OutErrors(Variant& msg) {
  frame::Html out(*Response);
  out.raw("<script language=\"javascript\">\r\n");
  out.raw("alert(\"").raw(alert_text(msg)).raw("\");history.back();\r\n");
  out.raw("</script>\r\n");
  Response->Flush();
}

void setup::OutScript(Variant& msg) {
  const std::string target = collection::return_address(*Request, Action);
  frame::Html out(*Response);
  out.raw("<script language=\"javascript\">\r\n");
  out.raw("alert(\"").raw(alert_text(msg)).raw("\");location.replace(\"").raw(frame::js_string_escape(target));
  out.raw("\");\r\n");
  out.raw("</script>\r\n");
  Response->Flush();
  Response->End();
}

// errmsg is markup by nature: the callers build it.
void setup::ReturnError(Variant& errmsg) {
  frame::Html out(*Response);
  out.raw("<table width=760 cellpadding=5 cellspacing=1 border=0 align=center bgcolor=#EFF7FF>\r\n");
  out.raw("  <tr><td colspan=2 align=center class=t4>错误提示信息!</td></tr>\r\n");
  out.raw("  <tr><td colspan=2 align=center height=50>").raw(text_of(errmsg)).raw("</td></tr>\r\n");
  out.raw("</table><br>\r\n");
  Response->Flush();
}

}  // namespace lanteva
