#include "collection/items/item_list.h"

#include "collection/items/channel_names.h"
#include "frame/html.h"
#include "frame/list_kit.h"
#include "frame/pager_styles.h"
#include "platform/date_time.h"

#include <cstdio>
#include <set>
#include <vector>

namespace lanteva::collection {

namespace {

constexpr std::int64_t seconds_per_day = 86400;

// The links of an item's last cell, in order.
struct ItemAction {
  std::string_view action;
  std::string_view key;  // the key that carries the item's id
  std::string_view caption;
  std::string_view extra = "";
};
constexpr ItemAction item_actions[] = {
    {"edit", "ItemID", "编辑"},
    {"begin", "emID", "采集"},
    {"demo", "ItemID", "演示"},
    {"copy", "ItemID", "克隆"},
    {"del", "emID", "删除", " onclick=\"return confirm('您确定要删除此项目吗?');\""},
};

void item_links(frame::Html& out, std::int32_t id) {
  bool first = true;
  for (const ItemAction& a : item_actions) {
    if (!first) out.raw(" | ");
    first = false;
    out.raw("<a href=\"").href({"?", {{"action", std::string(a.action)}, {std::string(a.key), std::to_string(id)}}});
    out.raw("\"").raw(a.extra).raw(">").raw(a.caption).raw("</a>");
  }
}

std::string_view state_cell(const Variant& stop_item) {
  return reads_as_one(stop_item) ? "<font color=\"blue\">√</font>" : "<font color=\"red\">×</font>";
}

void last_run_cell(frame::Html& out, const Variant& last_run) {
  const bool today = last_run.type() == Variant::Type::Date && DateDiff("d", last_run.as_date(), Now()) == 0;
  if (today) out.raw("<font color=\"red\">");
  out.text(last_run);
  if (today) out.raw("</font>");
}

// The names of a row's channel and column: "没有分类" where no channel row
// has the id; the channel's own name where the row names no column.
struct RowChannels {
  Variant channel, column;
};

void item_row(frame::Html& out, const db::RecordSet& item, const RowChannels& names) {
  const std::int32_t id = CLng(item["ItemID"]);
  const auto cell = [&](const Variant& value) { out.raw("    <td>").text(value).raw("</td>\r\n"); };
  out.raw("  <tr align=\"center\">\r\n");
  out.raw("    <td><input type=\"checkbox\" name=\"emID\" value=\"").raw(std::to_string(id));
  out.raw("\" onclick=\"unselectall(this.form)\"></td>\r\n");
  cell(item["ItemName"]);
  cell(names.channel);
  cell(names.column);
  out.raw("    <td>").raw(state_cell(item["StopItem"])).raw("</td>\r\n");
  out.raw("    <td>");
  last_run_cell(out, item["lastime"]);
  out.raw("</td>\r\n    <td>");
  item_links(out, id);
  out.raw("</td>\r\n  </tr>\r\n");
}

RowChannels looked_up_channels(const db::RecordSet& item, const ChannelNames& names) {
  const std::int32_t channel = TryCLng(item["ChannelID"]).value_or(0);
  const std::int32_t column = TryCLng(item["ClassID"]).value_or(0);
  return {names.channel(channel), column == 0 ? names.channel(channel) : names.column(column)};
}

// The first page's rows bring their channel's and column's names ('' for a
// Null one; Null when no row has the id, and no column's for a row that
// names none), which saves the lookup's round trip. Only the first: a
// later page's skipped rows would each pay the lookups.
constexpr std::string_view first_page_columns =
    "ItemID, ItemName, ChannelID, ClassID, StopItem, lastime, "
    "(SELECT COALESCE(lm, '') FROM j_lm WHERE j_lm.id = J_NC_NewsItem.ChannelID) AS channel_name, "
    "CASE WHEN ClassID <> 0 THEN (SELECT COALESCE(lm2, '') FROM j_lm WHERE j_lm.id = J_NC_NewsItem.ClassID) END "
    "AS column_name";

Variant brought_name(const Variant& name) { return name.is_null() ? Variant(no_channel_name) : name; }

RowChannels brought_channels(const db::RecordSet& item) {
  const Variant channel = brought_name(item["channel_name"]);
  return {channel, item["ClassID"].as_int32() == 0 ? channel : brought_name(item["column_name"])};
}

// SQL matches a channel id as CLng reads it only where it is stored as a
// whole number (SQLite keeps an odd value as given: CLng rounds it or
// reads it as 0).
bool stored_as_whole_numbers(db::RecordSet rows) {
  for (; !rows.eof(); rows.move_next()) {
    for (std::string_view column : {"ChannelID", "ClassID"}) {
      if (rows[column].type() != Variant::Type::Int32) return false;
    }
  }
  return true;
}

ChannelNames channel_names_of(db::Database& database, db::RecordSet rows) {
  std::set<std::int32_t> channel_ids;
  for (; !rows.eof(); rows.move_next()) {
    for (std::string_view column : {"ChannelID", "ClassID"}) {
      if (auto id = TryCLng(rows[column])) channel_ids.insert(*id);
    }
  }
  // A channel and a column a row at most.
  return ChannelNames::read(database, {channel_ids.begin(), channel_ids.end()}, 2 * items_per_page);
}

}  // namespace

double seconds_since(const Variant& start_of_run) {
  double seconds = Timer() - TryCDbl(start_of_run).value_or(0);
  if (seconds < 0) seconds += seconds_per_day;
  return seconds;
}

// The footer cell: the buttons for the ticked items, then the pager.
constexpr std::string_view list_footer_start =
    "  <tr><td colspan=\"10\">"
    "<input type=\"checkbox\" name=\"chkAll\" id=\"chkAll\" value=\"checkbox\" onclick=\"CheckAll(this.form)\">全选 "
    "<input type=\"submit\" name=\"Del\" value=\"删除所选\" onclick=\"return confirm('确定要删除选中的采集项目吗?');\"> "
    "<input type=\"submit\" name=\"caij\" value=\"采集所选\"> ";
constexpr std::string_view list_footer_end = "</td></tr>\r\n";

void write_item_list(frame::Html& out, db::Database& database, const Variant& requested_page,
                     const std::string& link_keys) {
  out.raw("<script language=\"JavaScript\" type=\"text/javascript\" src=\"inc/showpage.js\"></script>\r\n");
  out.raw("<form name=\"myform\" id=\"myform\" method=\"post\" action=\"?\">\r\n");
  out.raw("<table width=\"760\" border=\"1\" align=\"center\" cellpadding=\"3\" cellspacing=\"0\" "
          "bordercolor=\"#CCCCCC\" bgcolor=\"#EEF7FF\">\r\n");
  out.raw("  <tr align=\"center\">");
  for (std::string_view caption : {"选择", "项目名称", "所属频道", "所属栏目", "状态", "上次采集时间", "管理操作"}) {
    out.raw("<td class=\"ButtonList\">").raw(caption).raw("</td>");
  }
  out.raw("</tr>\r\n");

  frame::ListDeclaration list{
      .query = {"J_NC_NewsItem", "ItemID, ItemName, ChannelID, ClassID, StopItem, lastime", {}, "ItemID", "ItemID"},
      .total = {.kept = &items_count, .group = {}, .more_groups = {}, .blocks = &items_in_blocks_count},
      .page_size = items_per_page,
      .past_the_last = frame::PastTheLast::last_page,
      .when_empty = "  <tr><td colspan=\"10\" align=\"center\">还没有添加任何采集项目！</td></tr>\r\n",
      .after_rows = std::string(list_footer_start),
      .pager = frame::browser_pager(link_keys, "采集"),
      .after_pager = std::string(list_footer_end)};
  const long page = TryCLng(requested_page).value_or(1);
  if (page <= 1) list.query.columns = first_page_columns;
  const frame::ListShown shown = frame::show_list(database, list, page);
  if (page <= 1 && stored_as_whole_numbers(shown.rows)) {
    list.row = [](frame::Html& row_out, const db::RecordSet& row, const frame::ListShown&) {
      item_row(row_out, row, brought_channels(row));
    };
  } else {
    list.row = [names = channel_names_of(database, shown.rows)](frame::Html& row_out, const db::RecordSet& row,
                                                                 const frame::ListShown&) {
      item_row(row_out, row, looked_up_channels(row, names));
    };
  }
  frame::write_shown(out, list, shown);
}

void write_banner_row(frame::Html& out, const ItemListRequest::Banner& banner) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.2f", banner.seconds_taken);
  out.raw("  <tr><td colspan=\"10\" align=\"center\"><b>恭喜您！采集全部完成...成功采集 <font color=\"red\">");
  out.text(banner.collected).raw("</font> 个，总费时 <font color=\"red\">").raw(seconds);
  out.raw("</font> 秒,完成时间").text(Variant(Now())).raw("</b></td></tr>\r\n");
}

}  // namespace lanteva::collection
