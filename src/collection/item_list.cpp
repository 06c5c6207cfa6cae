/*
 * Builds the HTML of the paged item list as strings for a caller to join, and measures how long a
 * run took. list_items counts the items, settles the page number, opens the form and table and
 * adds a row for each item of that page. The footer pieces and list_end close what is still open,
 * so list_end has to come last.
 */
#include "collection/item_list.h"

#include "collection/channel_names.h"
#include "frame/escape.h"
#include "platform/date_time.h"

#include <cstdio>
#include <set>
#include <vector>

namespace lanteva::collection {

namespace {

constexpr std::int64_t seconds_per_day = 86400;

// The address is escaped as a whole because it joins its keys with an ampersand. Caption and extra
// go out as markup, so they must be the code's own words.
std::string item_link(std::string_view action, std::string_view key, std::int32_t id, std::string_view caption,
                      std::string_view extra = "") {
  const std::string address = "?action=" + std::string(action) + "&" + std::string(key) + "=" + std::to_string(id);
  return "<a href=\"" + frame::html_escape(address) + "\"" + std::string(extra) + ">" + std::string(caption) + "</a>";
}

std::string state_cell(const Variant& stop_item) {
  return reads_as_one(stop_item) ? "<font color=\"blue\">√</font>" : "<font color=\"red\">×</font>";
}

std::string last_run_cell(const Variant& last_run) {
  const std::string text = frame::html_escape(text_of(last_run));
  // The type test comes first because lastime may hold no date. DateDiff with "d" counts midnights
  // crossed, so a run at 23:50 is no longer today's at 00:10.
  const bool today = last_run.type() == Variant::Type::Date && DateDiff("d", last_run.as_date(), Now()) == 0;
  return today ? "<font color=\"red\">" + text + "</font>" : text;
}

std::string item_row(const db::RecordSet& item, const ChannelNames& names) {
  const std::int32_t id = CLng(item["ItemID"]);
  const std::int32_t channel = TryCLng(item["ChannelID"]).value_or(0);
  const std::int32_t column = TryCLng(item["ClassID"]).value_or(0);
  // An item with column 0 sits directly in its channel, whose name then fills both cells.
  const Variant column_name = column == 0 ? names.channel(channel) : names.column(column);
  std::string row = "  <tr align=\"center\">\r\n";
  row += "    <td><input type=\"checkbox\" name=\"emID\" value=\"" + std::to_string(id) +
         "\" onclick=\"unselectall(this.form)\"></td>\r\n";
  row += "    <td>" + frame::html_escape(text_of(item["ItemName"])) + "</td>\r\n";
  row += "    <td>" + frame::html_escape(text_of(names.channel(channel))) + "</td>\r\n";
  row += "    <td>" + frame::html_escape(text_of(column_name)) + "</td>\r\n";
  row += "    <td>" + state_cell(item["StopItem"]) + "</td>\r\n";
  row += "    <td>" + last_run_cell(item["lastime"]) + "</td>\r\n";
  // "begin" and "del" send the id as emID, the name the row's checkbox also posts; the other links
  // use ItemID.
  row += "    <td>" + item_link("edit", "ItemID", id, "编辑") + " | " + item_link("begin", "emID", id, "采集") + " | " +
         item_link("demo", "ItemID", id, "演示") + " | " + item_link("copy", "ItemID", id, "克隆") + " | " +
         item_link("del", "emID", id, "删除", " onclick=\"return confirm('您确定要删除此项目吗?');\"") + "</td>\r\n";
  row += "  </tr>\r\n";
  return row;
}

}  // namespace

// The upper limit is applied last, so with no pages the result is 0, not 1. Page 5 of 3 gives 3;
// zero, a negative number or text that is no number gives 1.
long shown_page(const Variant& requested, long pages) {
  long page = TryCLng(requested).value_or(0);
  if (page == 0) page = 1;
  if (page < 1) page = 1;
  if (page > pages) page = pages;
  return page;
}

double seconds_since(const Variant& start_of_run) {
  const DateTime now = Now();
  const double timer = now.hour() * 3600.0 + now.minute() * 60.0 + now.second();
  double seconds = timer - TryCDbl(start_of_run).value_or(0);
  // The start is a count of seconds since midnight, so a negative difference means midnight has
  // passed: a start at 86390 and an end at 20 give -86370, corrected to 30.
  if (seconds < 0) seconds += seconds_per_day;
  return seconds;
}

ItemListing list_items(db::Database& database, const Variant& requested_page) {
  ItemListing listing;
  listing.count = TryCLng(database.scalar("SELECT COUNT(*) FROM J_NC_NewsItem")).value_or(0);
  // Rounds up, so one item beyond a full page opens another page and no items give 0 pages.
  listing.pages = (listing.count + items_per_page - 1) / items_per_page;
  listing.page = shown_page(requested_page, listing.pages);

  std::string& html = listing.rows;
  html += "<script language=\"JavaScript\" type=\"text/javascript\" src=\"inc/showpage.js\"></script>\r\n";
  html += "<form name=\"myform\" id=\"myform\" method=\"post\" action=\"?\">\r\n";
  html += "<table width=\"760\" border=\"1\" align=\"center\" cellpadding=\"3\" cellspacing=\"0\" "
          "bordercolor=\"#CCCCCC\" bgcolor=\"#EEF7FF\">\r\n";
  html += "  <tr align=\"center\">";
  for (std::string_view caption : {"选择", "项目名称", "所属频道", "所属栏目", "状态", "上次采集时间", "管理操作"}) {
    html += "<td class=\"ButtonList\">" + std::string(caption) + "</td>";
  }
  html += "</tr>\r\n";

  if (listing.count == 0) {
    html += "  <tr><td colspan=\"10\" align=\"center\">还没有添加任何采集项目！</td></tr>\r\n";
    // Leaves before the page query, as the page number is 0 here; the form and table stay open for
    // list_end.
    return listing;
  }
  const db::RecordSet items = database.query_page(
      "SELECT ItemID, ItemName, ChannelID, ClassID, StopItem, lastime FROM J_NC_NewsItem ORDER BY ItemID", {},
      items_per_page, listing.page);

  // Channel and column ids share one set because a single read fetches both kinds of name; the set
  // drops repeats.
  std::set<std::int32_t> channel_ids;
  for (db::RecordSet rows = items; !rows.eof(); rows.move_next()) {
    for (std::string_view column : {"ChannelID", "ClassID"}) {
      if (auto id = TryCLng(rows[column])) channel_ids.insert(*id);
    }
  }
  const ChannelNames names = ChannelNames::read(database, {channel_ids.begin(), channel_ids.end()});
  for (db::RecordSet rows = items; !rows.eof(); rows.move_next()) html += item_row(rows, names);
  return listing;
}

// The cell stays open until list_footer_end. The names and captions of both buttons must match
// what read_request compares, or a click would name no action.
std::string list_footer_start() {
  return "  <tr><td colspan=\"10\">"
         "<input type=\"checkbox\" name=\"chkAll\" id=\"chkAll\" value=\"checkbox\" onclick=\"CheckAll(this.form)\">全选 "
         "<input type=\"submit\" name=\"Del\" value=\"删除所选\" onclick=\"return confirm('确定要删除选中的采集项目吗?');\"> "
         "<input type=\"submit\" name=\"caij\" value=\"采集所选\"> ";
}

std::string banner_row(const ItemListRequest::Banner& banner) {
  char seconds[32];
  // Two decimals are written, so 75 shows as 75.00.
  std::snprintf(seconds, sizeof seconds, "%.2f", banner.seconds_taken);
  return "  <tr><td colspan=\"10\" align=\"center\"><b>恭喜您！采集全部完成...成功采集 <font color=\"red\">" +
         frame::html_escape(text_of(banner.collected)) + "</font> 个，总费时 <font color=\"red\">" + seconds +
         "</font> 秒,完成时间" + text_of(Variant(Now())) + "</b></td></tr>\r\n";
}

std::string list_footer_end() { return "</td></tr>\r\n"; }

std::string list_end() { return "</table>\r\n</form>\r\n"; }

}  // namespace lanteva::collection
