/*
 * Builds the small pieces of HTML and script that keep a run going: each makes the browser request
 * the next step after a delay. The state of the run travels in the query keys, chiefly the item
 * id, the page position and the start time. An item's first request carries no page, later ones
 * count up through the article list, and the end of the list leads to the next item or the finish.
 * The functions only return text; the callers send it.
 */
#include "collection/run/run_chain.h"

#include "frame/html.h"
#include "platform/date_time.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace lanteva::collection {

namespace {

// The chain's addresses stand as they are in scripts and refresh tags: the
// values are percent-encoded, so no quote or markup character is left in.
std::string chain_address(std::vector<std::pair<std::string, std::string>> keys) {
  return frame::Link{"?", std::move(keys)}.url();
}

std::string refresh_after_a_second(const std::string& address) {
  return frame::Html().raw("<meta http-equiv=\"refresh\" content=\"1;url='").raw(address).raw("'\">").str();
}

}  // namespace

// Gives the start mark that a run carries along in its addresses. Timer counts seconds since
// midnight, so 45296.789 becomes "45296.79".
std::string time_of_day_now() {
  // A single's text: at most seven significant digits.
  char text[32];
  std::snprintf(text, sizeof text, "%.7g", static_cast<double>(Timer()));
  return text;
}

// Function name and address go into the script raw, inside single quotes, so callers must pass a
// plain identifier and an address already encoded. The delay is in milliseconds.
std::string timed_visit(std::string_view function, std::string_view address, long delay_ms) {
  frame::Html out;
  out.raw("<script language='JavaScript'>\r\nfunction ").raw(function).raw("(){window.location.href='");
  out.raw(address).raw("';}\r\nsetTimeout('").raw(function).raw("()',").raw(std::to_string(delay_ms));
  out.raw(");\r\n</script>\r\n");
  return out.str();
}

// No page key is sent, so data_collection begins at the item's first address. With a null start
// the d key is left out too, and data_collection then takes the current time as the start.
std::string next_item_script(std::int16_t item_id, const std::string* start) {
  std::vector<std::pair<std::string, std::string>> keys = {{"action", "savenew"}, {"ItemID", std::to_string(item_id)}};
  if (start) keys.emplace_back("d", *start);
  return timed_visit("reFresh", chain_address(std::move(keys)), 1000);
}

std::string finish_refresh(std::int32_t page, std::string_view start) {
  return refresh_after_a_second(
      chain_address({{"action", "yes"}, {"page", std::to_string(page)}, {"D", std::string(start)}}));
}

std::string progress_page(const Progress& progress) {
  // The guard avoids a division by zero, and the cast keeps the division from dropping the
  // fraction. Page 3 of 8 gives 0.375, shown as "37.50" with a bar 150 wide.
  const double share = progress.count > 0 ? static_cast<double>(progress.page) / progress.count : 0.0;
  char percent[32];
  std::snprintf(percent, sizeof percent, "%.2f", share * 100);
  // A full bar is 400 wide. It is reached when page equals count, which data_collection shows just
  // before it ends the item.
  const std::string width = std::to_string(static_cast<long>(share * 400));
  const std::string page = std::to_string(progress.page);
  frame::Html out;
  out.raw("<table width=760 border='0' align='center' cellpadding='0' cellspacing='0' bgcolor=#EFF7FF>\r\n"
          "  <tr>\r\n"
          "    <td height='50' align='center'>&nbsp;&nbsp;<font color='blue'><b>");
  // The item name is stored data, so it goes out through text, while the fixed markup and the
  // numbers made here use raw.
  out.text(progress.item_name).raw("</b></font>项目，总共需要采集 <font color='blue'><b>");
  out.raw(std::to_string(progress.count)).raw("</b></font> 个页面，正在采集第 <font color='red'><b>").raw(page);
  out.raw("</b></font>  个页面…… 成功采集：<font color='blue'><b>").text(progress.collected);
  out.raw("</b></font></td>\r\n"
          "  </tr>\r\n"
          "  <tr>\r\n"
          "    <td><table width='60%'  align=center border='0' cellpadding='1' cellspacing='1'>\r\n"
          "      <tr>\r\n"
          "        <td style=\"border: 1px #384780 solid ;background-color: #FFFFFF;\"><table width='");
  out.raw(width);
  out.raw("' height='12' border='0' cellpadding='0' cellspacing='0' bgcolor=#36D91A><tr><td></td></tr></table></td>\r\n"
          "      </tr>\r\n"
          "    </table></td>\r\n"
          "  </tr>\r\n"
          "  <tr>\r\n"
          "    <td align='center'>");
  out.raw(percent);
  out.raw(" %</td>\r\n"
          "  </tr>\r\n"
          "</table>\r\n"
          "<table width='760' border='0' align='center' cellpadding='0' cellspacing='0' bgcolor=#EFF7FF>\r\n"
          "   <tr><td height='30' align='center'><input type='button' name='stop' value=' 立即停止采集 ' "
          "onclick=\"window.location.href='");
  // The stop button leaves the chain by loading another address, so the pending timer of this page
  // no longer fires. It passes the same keys as finish_refresh.
  out.raw(chain_address({{"action", "yes"}, {"D", progress.start}, {"page", page}}));
  out.raw("';\" class=button></td></tr>\r\n"
          "</table>\r\n");
  return out.str();
}

// Asks date_item to move on: itnext "next" advances the run's position, or finishes a run that has
// a single item. The page passed on matters only for the finish, since the next item starts
// without one.
std::string item_done_refresh(long page, std::string_view start) {
  return refresh_after_a_second(chain_address(
      {{"action", "dateitem"}, {"itnext", "next"}, {"page", std::to_string(page + 1)}, {"D", std::string(start)}}));
}

// Adding 1 moves to the next line of the article list: after page 0 the address carries 1. After
// the last line page equals count, and data_collection answers that request by ending the item. A
// pause of 0 loads the next step without a set delay.
std::string next_article_script(std::int16_t item_id, std::string_view item_name, long page, std::string_view start,
                                long pause_ms) {
  return timed_visit("buildRefresh",
                     chain_address({{"action", "savenew"},
                                    {"ItemID", std::to_string(item_id)},
                                    {"ItemName", std::string(item_name)},
                                    {"page", std::to_string(page + 1)},
                                    {"D", std::string(start)}}),
                     pause_ms);
}

}  // namespace lanteva::collection
