/*
 * Builds the markup and scripts by which one reply of a run leads to the next request. The two
 * refresh functions wait with a meta refresh, the two script functions with setTimeout, and
 * progress_page has no timer, only a stop button. All state travels in the addresses: the item id,
 * the article index and the start time. The scripts and refreshes insert the start text as it
 * stands, so callers must pass it already encoded, as carried_start returns it.
 */
#include "collection/run_chain.h"

#include "frame/escape.h"
#include "platform/date_time.h"
#include "platform/host/server_utility.h"

#include <cstdio>

namespace lanteva::collection {

std::string time_of_day_now() {
  const DateTime now = Now();
  return std::to_string(now.hour() * 3600 + now.minute() * 60 + now.second());
}

std::string carried_start(std::string_view start) { return host::ServerUtility::URLEncode(start); }

// A null start leaves the d parameter out altogether; an empty one still writes "&d=".
std::string next_item_script(std::int16_t item_id, const std::string* start) {
  return "<script language='JavaScript'>\r\n"
         "function reFresh(){window.location.href='?action=savenew&ItemID=" +
         std::to_string(item_id) + (start ? "&d=" + *start : std::string()) +
         "';}\r\n"
         "setTimeout('reFresh()',1000);\r\n"
         "</script>\r\n";
}

// The address sits in single quotes inside the double-quoted content attribute, so start may hold
// neither kind of quote.
std::string finish_refresh(std::int32_t page, std::string_view start) {
  return "<meta http-equiv=\"refresh\" content=\"1;url='?action=yes&page=" + std::to_string(page) +
         "&D=" + std::string(start) + "'\">";
}

std::string progress_page(const Progress& progress) {
  // The index is 0-based, so the share counts the articles before this one: the first shows 0.00
  // %. A count of 0 gives 0 instead of a division by zero.
  const double share = progress.count > 0 ? static_cast<double>(progress.page) / progress.count : 0.0;
  char percent[32];
  std::snprintf(percent, sizeof percent, "%.2f", share * 100);
  // The full bar is 400 wide and fractions are cut off. Page 3 of 8 gives a share of 0.375, shown
  // as "37.50" with a width of 150; page 1 of 3 gives 133.
  const std::string width = std::to_string(static_cast<long>(share * 400));
  const std::string page = std::to_string(progress.page);
  return "<table width=760 border='0' align='center' cellpadding='0' cellspacing='0' bgcolor=#EFF7FF>\r\n"
         "  <tr>\r\n"
         "    <td height='50' align='center'>&nbsp;&nbsp;<font color='blue'><b>" +
         frame::html_escape(progress.item_name) +
         "</b></font>项目，总共需要采集 <font color='blue'><b>" + std::to_string(progress.count) +
         "</b></font> 个页面，正在采集第 <font color='red'><b>" + page +
         "</b></font>  个页面…… 成功采集：<font color='blue'><b>" + frame::html_escape(progress.collected) +
         "</b></font></td>\r\n"
         "  </tr>\r\n"
         "  <tr>\r\n"
         "    <td><table width='60%'  align=center border='0' cellpadding='1' cellspacing='1'>\r\n"
         "      <tr>\r\n"
         "        <td style=\"border: 1px #384780 solid ;background-color: #FFFFFF;\"><table width='" +
         width +
         "' height='12' border='0' cellpadding='0' cellspacing='0' bgcolor=#36D91A><tr><td></td></tr></table></td>\r\n"
         "      </tr>\r\n"
         "    </table></td>\r\n"
         "  </tr>\r\n"
         "  <tr>\r\n"
         "    <td align='center'>" +
         percent +
         " %</td>\r\n"
         "  </tr>\r\n"
         "</table>\r\n"
         "<table width='760' border='0' align='center' cellpadding='0' cellspacing='0' bgcolor=#EFF7FF>\r\n"
         "   <tr><td height='30' align='center'><input type='button' name='stop' value=' 立即停止采集 ' "
         "onclick=\"window.location.href='?action=yes&D=" +
         frame::html_escape(progress.start) + "&page=" + page +
         "';\" class=button></td></tr>\r\n"
         "</table>\r\n";
}

// Here page is raised by one and itnext=next is added, which tells this request apart from the
// plain dateitem one that starts the run.
std::string item_done_refresh(long page, std::string_view start) {
  return "<meta http-equiv=\"refresh\" content=\"1;url='?action=dateitem&itnext=next&page=" +
         std::to_string(page + 1) + "&D=" + std::string(start) + "'\">";
}

// The address asks for page + 1, the article after this request's. The item name is encoded here,
// unlike start, because it may hold characters that would end the parameter or the script string.
std::string next_article_script(std::int16_t item_id, std::string_view item_name, long page, std::string_view start,
                                long pause_ms) {
  return "<script language='JavaScript'>\r\n"
         "function buildRefresh(){window.location.href='?action=savenew&ItemID=" +
         std::to_string(item_id) + "&ItemName=" + host::ServerUtility::URLEncode(item_name) +
         "&page=" + std::to_string(page + 1) + "&D=" + std::string(start) +
         "';}\r\n"
         "setTimeout('buildRefresh()'," +
         std::to_string(pause_ms) +
         ");\r\n"
         "</script>\r\n";
}

}  // namespace lanteva::collection
