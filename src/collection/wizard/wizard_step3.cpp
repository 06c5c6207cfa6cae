// The third wizard step: the list markers stored, tried on the live list
// page and its first article, and the article-marker form.
#include "collection/collection_handlers.h"
#include "collection/collection_page.h"
#include "collection/items/item_cache.h"
#include "collection/tools/marker_cutting.h"
#include "collection/items/news_item.h"
#include "collection/tools/link_resolution.h"
#include "collection/tools/remote_fetch.h"
#include "collection/wizard/wizard_parts.h"
#include "collection/wizard/wizard_saves.h"
#include "frame/html.h"
#include "frame/request_helpers.h"
#include "frame/setup.h"
#include "platform/host/request.h"
#include "platform/host/response.h"
#include "platform/host/server_utility.h"
#include "platform/vb_text.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace lanteva {

namespace {

// Stores the list markers and writes the form for the article markers, trying the list markers on
// the live site first when asked. item_step3 packs the posted pieces into the item's row, reads
// that row back and splits its marker texts, so the trial works with the stored values. The trial
// goes from the list page to the list area, from there to one link, and from the link to the
// article, whose source is shown. A failure at any of these points ends the page before the form
// fields. The fields come from article_rows, with switch_row writing the radio pairs that fold
// groups of them away.
struct MarkerRow {
  std::string_view label;
  int columns;
  int jc;  // 0: no check button
};

// Pieces 0 to 13 of FindInfoCode; row ids are "InfoCode" + piece + 4.
constexpr std::array<MarkerRow, collection::article_marker_pieces> article_rows = {{
    {"获取标题开始代码：", 70, 3},
    {"获取标题结束代码：", 70, 4},
    {"获取内容开始代码：", 70, 5},
    {"获取内容结束代码：", 70, 6},
    {"<font color=\"blue\">获取作者开始代码：</font>", 70, 7},
    {"<font color=\"blue\">获取作者结束代码：</font>", 70, 8},
    {"获取来源开始代码：", 70, 9},
    {"获取来源结束代码：", 70, 10},
    {"获取更新时间开始代码：<br><font color=\"blue\">不设置请输入“0”</font>", 70, 11},
    {"获取更新时间结束代码：<br><font color=\"blue\">不设置请输入“0”</font>", 70, 12},
    {"内容分页列表开始代码：", 70, 13},
    {"内容分页列表结束代码：", 70, 14},
    {"获取分页连接开始代码：", 85, 0},
    {"获取分页连接结束代码：", 85, 0},
}};

// The radio pair that shows or hides the rows of the pieces first..last.
std::string switch_row(std::string_view label, std::string_view name, std::size_t first, std::size_t last,
                       std::string_view hide_caption, std::string_view show_caption, bool hide_checked,
                       bool show_checked, std::string_view note) {
  // Builds the two onclick scripts together, one statement for each row. For first 4 and last 5,
  // hide becomes "InfoCode8.style.display='none';InfoCode9.style.display='none';", and show is the
  // same with an empty display value.
  std::string hide, show;
  for (std::size_t k = first; k <= last; ++k) {
    // The offset of 4 must equal the one marker_row uses for its row ids, or the script would name
    // rows that do not exist.
    const std::string row = "InfoCode" + std::to_string(k + 4);
    hide += row + ".style.display='none';";
    show += row + ".style.display='';";
  }
  return "  <tr><td align=\"right\"><b>" + std::string(label) + "</b></td><td><input type=\"radio\" name=\"" +
         std::string(name) + "\" value=\"0\"" + (hide_checked ? " checked" : "") + " onclick=\"" + hide + "\">" +
         std::string(hide_caption) + " <input type=\"radio\" name=\"" + std::string(name) + "\" value=\"1\"" +
         (show_checked ? " checked" : "") + " onclick=\"" + show + "\">" + std::string(show_caption) + " " +
         std::string(note) + "</td></tr>\r\n";
}

}  // namespace

void collection::item_step3(CollectionPage& page) {
  CollectionState& state = page.state;
  const std::int16_t id = state.item_id;
  // A comparison that gives no result counts as no, so the live site is fetched only on a clear 1.
  const bool try_markers = vb_equals(frame::ggg(page.request, "showcode"), Variant(std::int32_t{1})).value_or(false);

  if (asks_to_store(page.request)) {
    drop_entry(page.application, item_entry_name(id));
    std::vector<std::string> pieces;
    // The order of pushing fixes each piece's index in the packed text, and the code below relies
    // on it: 0 and 1 enclose the list, 2 and 3 the link.
    for (std::size_t k = 0; k < list_marker_pieces; ++k) {
      pieces.push_back(text_of(page.request.Form("FindListCode" + std::to_string(k))));
    }
    if (!store_list_markers(*page.database, id, pack_list_markers(pieces))) {
      return write_notice(page.response, no_such_item);
    }
  }

  const db::RecordSet item = page.database->query(
      "SELECT ItemID,Encoding,RemoteListUrl,FindListCode,FindInfoCode,IsNextPage,NamedDemourl FROM J_NC_NewsItem "
      "WHERE ItemID=?",
      {Variant(std::int32_t{id})});
  if (item.eof()) return write_notice(page.response, no_such_item);
  const std::string charset = Trim(text_of(item["Encoding"]));
  const std::string list_url = Trim(text_of(item["RemoteListUrl"]));
  state.item.RemoteListUrl = list_url;
  state.item.IsNextPage = item["IsNextPage"];
  // The markers go through replace_trim just as the fetched list page does below, so both sides of
  // the search have had the same treatment. The article markers are only displayed in this step
  // and are split as stored.
  std::vector<std::string> list_markers = Split(replace_trim(text_of(item["FindListCode"])), marker_separator);
  // The trial reads indexes 0 to 3 even when the stored text holds fewer pieces.
  list_markers.resize(std::max<std::size_t>(list_markers.size(), 4));
  std::vector<std::string> article_markers = Split(text_of(item["FindInfoCode"]), marker_separator);
  // Each entry of article_rows needs a piece to show, so a new item with no markers yet gets empty
  // ones.
  article_markers.resize(std::max(article_markers.size(), article_marker_pieces));
  const std::string demo_url = Trim(Replace(Replace(text_of(item["NamedDemourl"]), "'", ""), "\"", ""));

  frame::Html out(page.response);
  out.raw(form_head("return CheckStep3();", "step4", id, state.mode, "采集项目第三步"));
  add_edit(page.response, state);
  out.raw("</td></tr>\r\n");

  if (try_markers) {
    const auto fail = [&](std::string_view message) { out_errors(page.response, message); };
    const http_client::FetchPolicy& policy = page.server.fetch_policy;
    state.source = replace_trim(get_remote_data(list_url, charset, policy));
    // Each failure returns from item_step3 itself, so the later cuts never work on an empty text.
    if (text_of(state.source).empty()) return fail("获取远程信息出错！请确定你的远程列表URL输入无误。");
    const std::string list_area =
        replaced_trim(cut_fixed(text_of(state.source), list_markers[0], list_markers[1]));
    if (list_area.empty()) return fail("获取远程列表出错！请确定你的远程列表开始和结束代码输入无误。");
    // The link is searched for in the list area and not in the whole page, so its markers may also
    // occur elsewhere, for example in a menu above the list.
    const std::string link = cut_fixed(list_area, list_markers[2], list_markers[3]);
    // The link may be relative, so it is resolved against the list address; the check that follows
    // looks at the resolved address.
    const std::string article_url = format_remote_url(list_url, link);
    if (article_url.empty()) return fail("获取远程连接出错！请确定你的连接开始和结束代码输入无误。");
    // This replaces the list page held in state.source, so the source shown below is the
    // article's.
    state.source = get_remote_data(article_url, charset, policy);
    if (text_of(state.source).empty()) return fail("获取远程信息出错！请确定你的远程连接代码输入无误。");
    out.raw(live_frame(article_url));
    out.raw(source_rows(text_of(state.source), article_url));
  }

  // The row id is shifted by 4 but the field name is not: piece 4 sits in row InfoCode8 and is
  // posted as FindInfoCode4.
  const auto marker_row = [&](std::size_t k, bool hidden) {
    const Variant piece(article_markers[k]);
    const MarkerRow& row = article_rows[k];
    return "  <tr id=\"InfoCode" + std::to_string(k + 4) + "\"" + (hidden ? " style=\"display:none\"" : "") +
           "><td width=\"21%\" align=\"right\"><b>" + std::string(row.label) + "</b></td><td width=\"79%\">" +
           marker_area("FindInfoCode" + std::to_string(k), row.columns, nnul(piece), row.jc) +
           "</td></tr>\r\n";
  };
  const auto next_page = TryCLng(state.item.IsNextPage);
  // Only a stored 0 hides the paging rows. With a 2, or a value that is not a number, they stay
  // open and neither radio below is checked.
  const bool paging_hidden = next_page && *next_page == 0;

  out.raw("  <tr><td colspan=\"2\" align=\"center\" class=\"t4\">项 目 编 辑 -- 信息设置</td></tr>\r\n");
  for (std::size_t k = 0; k < 4; ++k) out.raw(marker_row(k, false));
  // The author, source and time groups start folded whatever is stored in them. Their selfont
  // radios only switch the display, and a browser still submits fields in rows hidden this way, so
  // folded markers are not lost.
  out.raw(switch_row("作者设置：", "selfont8", 4, 5, "隐藏设置窗口", "打开设置窗口", true, false,
                     "<font color=\"blue\">* 如果指定作者,开始代码填“0”，结束代码填作者名称</font>"));
  for (std::size_t k = 4; k < 6; ++k) out.raw(marker_row(k, true));
  out.raw(switch_row("来源设置：", "selfont10", 6, 7, "隐藏设置窗口", "打开设置窗口", true, false,
                     "<font color=\"blue\">* 如果要指定来源,开始代码填“0”，结束代码填来源</font>"));
  for (std::size_t k = 6; k < 8; ++k) out.raw(marker_row(k, true));
  out.raw(switch_row("更新时间设置：", "selfont12", 8, 9, "隐藏设置窗口", "打开设置窗口", true, false,
                     "<font color=\"blue\">* 如果第一步设置显示为最新时间，此设置无效</font>"));
  for (std::size_t k = 8; k < 10; ++k) out.raw(marker_row(k, true));
  // Unlike the selfont pairs, this one is also a setting: the fourth step stores IsNextPage. The
  // range 10 to 13 must match the loop that follows.
  out.raw(switch_row("是否内容分页采集：", "IsNextPage", 10, 13, "不作设置", "内容分页设置",
                     next_page && *next_page == 0, next_page && *next_page == 1,
                     "<font color=\"red\">* 如果内容有分页，请设置此项</font>"));
  for (std::size_t k = 10; k < 14; ++k) out.raw(marker_row(k, paging_hidden));
  out.raw("  <tr><td align=\"right\"><b>指定演示URL：</b></td><td>" +
          text_input("NamedDemourl", "80", Variant(demo_url)) + "</td></tr>\r\n");
  out.raw(button_row(" 下一步 ", "ShowCode"));
  out.raw("  <tr><td colspan=\"2\">说明：“标题”和“内容”必需截取；其它的如果不截取，请在开始代码输入“0”或者留空，"
          "在结束代码输入初始值。截取后的代码将自动清除HTML格式(内容除外)<br>"
          "<font color=\"blue\">注意：开始代码必需是网页源代码中唯一的字符</font></td></tr>\r\n");
  out.raw("</form>\r\n</table>\r\n");
}

void setup::ItemStep3() { collection::at_edge(*this, collection::item_step3); }

}  // namespace lanteva
