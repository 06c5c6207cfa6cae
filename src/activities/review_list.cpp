#include "activities/review_list.h"

#include "platform/variant.h"

namespace lanteva::activities {

std::string review_list_head() {
  return "<html>\r\n<head>\r\n"
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\r\n"
         "<title></title>\r\n"
         "<script language=\"JavaScript\">\r\n"
         "<!--\r\n"
         "function MM_reloadPage(init) {  //reloads the window if Nav4 resized\r\n"
         "  if (init==true) with (navigator) {if ((appName==\"Netscape\")&&(parseInt(appVersion)==4)) {\r\n"
         "    document.MM_pgW=innerWidth; document.MM_pgH=innerHeight; onresize=MM_reloadPage; }}\r\n"
         "  else if (innerWidth!=document.MM_pgW || innerHeight!=document.MM_pgH) location.reload();\r\n"
         "}\r\n"
         "MM_reloadPage(true);\r\n"
         "//-->\r\n"
         "</script>\r\n"
         "<style type=\"text/css\">\r\n"
         "<!--\r\n"
         ".STYLE1 {color: #FFFFFF; font-weight: bold; font-size: 14pt;}\r\n"
         ".STYLE2 {color: #0000FF}\r\n"
         ".STYLE3 {color: #FF0000}\r\n"
         "-->\r\n"
         "</style>\r\n"
         "<link href=\"Image/rivel.css\" rel=\"stylesheet\" type=\"text/css\">\r\n"
         "</head>\r\n"
         "<body background=\"images/bg.gif\">\r\n";
}

std::int16_t requested_review_page(const Variant& page) {
  if (page.is_empty()) return 0;
  const auto number = TryCInt(page);
  if (!number) {
    throw VbError("The page number \"" + text_of(page) +
                  "\" is not a whole number from -32768 to 32767; open the list from its paging bar");
  }
  return *number;
}

std::int32_t shown_review_page(std::int32_t requested, std::int64_t total) {
  const std::int64_t last = total / review_page_size + (total % review_page_size != 0 ? 1 : 0);
  std::int64_t page = requested < 1 ? 1 : requested;
  if (review_page_size * (page - 1) > total) page = last;
  if (page != 1 && review_page_size * (page - 1) >= total) page = 1;
  return static_cast<std::int32_t>(page);
}

std::string review_state_label(const Variant& state) {
  const auto value = TryCLng(state);
  if (!state.is_empty() && !state.is_null() && value && *value == 1) {
    return "<span class=\"STYLE2\">通过</span>";
  }
  return "<span class=\"STYLE3\">失败</span>";
}

std::string bulk_delete_row(int columns) {
  return "<tr><td colspan=\"" + std::to_string(columns) +
         "\" align=\"right\"><input type=\"submit\" name=\"Submit\" value=\"删除所选\">&nbsp;全选"
         "<input type=\"checkbox\" name=\"checkbox\" value=\"Check All\" onclick=\"mm()\"></td></tr>\r\n";
}

std::string select_all_script() {
  return "<script language=\"javascript\">\r\n"
         "function mm()\r\n"
         "{\r\n"
         "  var boxes = document.getElementsByTagName(\"input\");\r\n"
         "  var first = document.getElementsByName(\"selectdel\")[0];\r\n"
         "  var tick = !(first && first.checked);\r\n"
         "  for (var i = 0; i < boxes.length; i++)\r\n"
         "    if (boxes[i].type == \"checkbox\") boxes[i].checked = tick;\r\n"
         "}\r\n"
         "</script>\r\n";
}

}  // namespace lanteva::activities
