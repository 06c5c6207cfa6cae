// The second wizard step: the first form stored (a new item's row made),
// the list page shown live and as source, and the list-marker form.
#include "collection/collection_handlers.h"
#include "collection/collection_page.h"
#include "collection/items/item_cache.h"
#include "collection/items/news_item.h"
#include "collection/tools/remote_fetch.h"
#include "collection/wizard/wizard_parts.h"
#include "collection/wizard/wizard_saves.h"
#include "frame/html.h"
#include "frame/request_helpers.h"
#include "frame/setup.h"
#include "platform/host/request.h"
#include "platform/db/sql_writer.h"
#include "platform/host/response.h"
#include "platform/host/server_utility.h"
#include "platform/vb_text.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace lanteva {

namespace {

// Stores the posted first form, then writes the form for the list markers. item_step2 gathers the
// fields through read_item_settings into one ItemSettings value, which updates the item named in
// the state or, when that id is 0, inserts a new one. It then reads the row back and puts its id,
// list address and encoding into page.state, so the form shows what the database holds; the
// storing must therefore come before the query. On request the list page is also fetched and its
// source written above the marker fields.
collection::ItemSettings read_item_settings(const host::Request& request) {
  const auto form_text = [&](std::string_view key) { return Trim(text_of(request.Form(key))); };
  const auto form_number = [&](std::string_view key) { return frame::chk_num(request.Form(key)); };
  collection::ItemSettings s;
  s.name = form_text("ItemName");
  s.site_url = form_text("SiteUrl");
  const std::string channel = text_of(request.Form("ChannelID"));
  // The field may carry more text after a bar, and only the part before it is the number: "3|news"
  // gives "3". Without a bar, find returns npos and substr keeps the whole text.
  s.channel = frame::chk_num(Variant(channel.substr(0, channel.find('|'))));
  s.column = form_number("ClassID");
  s.encoding = form_text("Encoding");
  s.is_down = form_number("IsDown");
  s.path_form = form_number("PathForm");
  s.is_now_time = form_number("IsNowTime");
  s.all_hits = form_number("AllHits");
  std::vector<bool> flags;
  // A flag's position in the vector is the number in its field name, so the loop must run upwards
  // from RemoveCode0 without gaps.
  for (std::size_t k = 0; k < collection::remove_code_flags; ++k) {
    flags.push_back(reads_as_one(request.Form("RemoveCode" + std::to_string(k))));
  }
  s.remove_code = collection::pack_remove_code(flags);
  s.list_url = form_text("RemoteListUrl");
  s.paginal_list = form_text("PaginalList");
  s.is_pagination = form_number("IsPagination");
  s.start_id = form_number("startid");
  s.last_id = form_number("lastid");
  s.replace_rules = form_text("ReplaceList");
  return s;
}

}  // namespace

void collection::item_step2(CollectionPage& page) {
  db::Database& database = *page.database;
  CollectionState& state = page.state;
  const bool show_source = reads_as_one(frame::ggg(page.request, "showcode"));

  std::int32_t id = state.item_id;
  std::optional<std::int32_t> created;
  if (asks_to_store(page.request)) {
    const ItemSettings settings = read_item_settings(page.request);
    if (id != 0) {
      if (!update_item_settings(database, id, settings)) return write_notice(page.response, no_such_item);
      // Dropped once the update has found its row, so that settings cached before the change are
      // not used after it.
      drop_entry(page.application, item_entry_name(id));
    } else {
      created = insert_item(database, settings);
    }
  }

  constexpr std::string_view columns = "SELECT ItemID,RemoteListUrl,Encoding,FindListCode FROM J_NC_NewsItem";
  db::RecordSet item;
  if (id != 0 || created) {
    // The id of a row just inserted wins; the state's id is still 0 in that case.
    item = database.query(std::string(columns) + " WHERE ItemID=?", {Variant(created.value_or(id))});
  } else {
    // With neither an id in the state nor a new row, the item with the highest ItemID is taken.
    item = db::first_row(database, std::string(columns) + " ORDER BY ItemID DESC");
  }
  if (item.eof()) return write_notice(page.response, no_such_item);
  id = TryCLng(item["ItemID"]).value_or(0);
  state.item_id = TryCInt(Variant(id)).value_or(0);
  state.item.RemoteListUrl = item["RemoteListUrl"];
  state.item.Encoding = item["Encoding"];
  std::vector<std::string> pieces = Split(text_of(item["FindListCode"]), marker_separator);
  // Pieces 0 to 5 are read by index below, while Split may give fewer for a short or empty text.
  // Taking the maximum never cuts a longer list: 2 pieces grow to 6, 8 stay 8.
  pieces.resize(std::max<std::size_t>(pieces.size(), 6));

  const std::string list_url = text_of(state.item.RemoteListUrl);
  frame::Html out(page.response);
  out.raw(form_head("return CheckStep2();", "step3", id, state.mode, "采集项目第二步"));
  add_edit(page.response, state);
  out.raw("</td></tr>\r\n").raw(live_frame(list_url));

  if (show_source) {
    state.source = get_remote_data(list_url, text_of(state.item.Encoding), page.server.fetch_policy);
    // An empty text counts as a failed fetch. The script sends the browser back to the edit action
    // for this item, so the marker form is not written.
    if (text_of(state.source).empty()) {
      out.raw("<script language=\"javascript\">alert('获取远程信息出错！请确定你的远程列表URL输入无误。');"
              "location.replace('");
      out.raw(frame::Link{"?", {{"action", "edit"}, {"ItemID", std::to_string(id)}}}.url()).raw("')</script>\r\n");
      return;
    }
    out.raw(source_rows(text_of(state.source), list_url));
  }

  const auto shown = [&](std::size_t k) { return nnul(Variant(pieces[k])); };
  out.raw("  <tr><td colspan=\"2\" align=\"center\" class=\"t4\">项 目 编 辑 -- 列表连接设置</td></tr>\r\n");
  const auto marker_row = [&](std::string_view label, int markers, int columns, int jc, std::string_view width = "") {
    // One number serves as both the field name's suffix and the piece index, so FindListCode2
    // shows pieces[2]. The third step reads the fields back by the same numbers.
    const std::string name = "FindListCode" + std::to_string(markers);
    out.raw(labelled_row(label, marker_area(name, columns, shown(markers), jc), width));
  };
  marker_row("获取列表开始代码：", 0, 70, 1, " width=\"144\"");
  marker_row("获取列表结束代码：", 1, 70, 2);
  marker_row("获取连接开始代码：", 2, 90, 0);
  marker_row("获取连接结束代码：", 3, 90, 0);
  // A piece that does not read as a number becomes -1, which matches neither radio value, so both
  // buttons stay unchecked instead of 0 being assumed.
  const std::int32_t special = TryCLng(Variant(pieces[4])).value_or(-1);
  out.raw(labelled_row(
      "特殊设置：", std::string("<input type=\"radio\" name=\"findlistcode4\" value=\"0\"") +
                       (special == 0 ? " checked" : "") +
                       " onclick=\"especial.style.display='none'\">不作处理"
                       "<input type=\"radio\" name=\"findlistcode4\" value=\"1\"" +
                       (special == 1 ? " checked" : "") +
                       " onclick=\"especial.style.display=''\">重新定位"
                       "<div id=\"especial\" style=\"display:none\">" +
                       text_input("findlistcode5", "60", Variant(pieces[5])) + "</div>"));
  out.raw(button_row(" 下一步 ", "showcode"));
  out.raw("</form>\r\n</table>\r\n");
}

void setup::ItemStep2() { collection::at_edge(*this, collection::item_step2); }

}  // namespace lanteva
