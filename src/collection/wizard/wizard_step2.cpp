// The second wizard step: the first form stored (a new item's row made),
// the list page shown live and as source, and the list-marker form.
#include "collection/collection_page.h"
#include "collection/items/item_cache.h"
#include "collection/items/news_item.h"
#include "collection/wizard/wizard_parts.h"
#include "collection/wizard/wizard_saves.h"
#include "frame/html.h"
#include "frame/page.h"
#include "frame/setup.h"
#include "platform/host/request.h"
#include "platform/host/response.h"
#include "platform/vb_text.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace lanteva {

namespace {

collection::ItemSettings read_item_settings(setup& page, const host::Request& request) {
  const auto form_text = [&](std::string_view key) { return Trim(text_of(request.Form(key))); };
  const auto form_number = [&](std::string_view key) { return page.ChkNum(request.Form(key)); };
  collection::ItemSettings s;
  s.name = form_text("ItemName");
  s.site_url = form_text("SiteUrl");
  const std::string channel = text_of(request.Form("ChannelID"));
  s.channel = page.ChkNum(Variant(channel.substr(0, channel.find('|'))));
  s.column = form_number("ClassID");
  s.encoding = form_text("Encoding");
  s.is_down = form_number("IsDown");
  s.path_form = form_number("PathForm");
  s.is_now_time = form_number("IsNowTime");
  s.all_hits = form_number("AllHits");
  std::vector<bool> flags;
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

void setup::ItemStep2() {
  const auto database = frame::open_database(*this);
  const bool show_source = reads_as_one(GGG("showcode"));

  std::int32_t id = ItemID;
  std::optional<std::int32_t> created;
  if (collection::asks_to_store(*Request)) {
    const collection::ItemSettings settings = read_item_settings(*this, *Request);
    if (id != 0) {
      if (!collection::update_item_settings(*database, id, settings)) {
        return collection::write_notice(*Response, collection::no_such_item);
      }
      Variant entry(collection::item_entry_name(id));
      DelCahe(entry);
    } else {
      created = collection::insert_item(*database, settings);
    }
  }

  constexpr std::string_view columns = "SELECT ItemID,RemoteListUrl,Encoding,FindListCode FROM J_NC_NewsItem";
  db::RecordSet item;
  if (id != 0 || created) {
    item = database->query(std::string(columns) + " WHERE ItemID=?", {Variant(created.value_or(id))});
  } else {
    item = database->query(std::string(columns) + " ORDER BY ItemID DESC LIMIT 1");
  }
  if (item.eof()) return collection::write_notice(*Response, collection::no_such_item);
  id = TryCLng(item["ItemID"]).value_or(0);
  ItemID = TryCInt(Variant(id)).value_or(0);
  RemoteListUrl = item["RemoteListUrl"];
  Encoding = item["Encoding"];
  std::vector<std::string> pieces = Split(text_of(item["FindListCode"]), collection::marker_separator);
  pieces.resize(std::max<std::size_t>(pieces.size(), 6));

  const std::string list_url = text_of(RemoteListUrl);
  frame::Html out(*Response);
  out.raw(collection::form_head("return CheckStep2();", "step3", id, isEdit, "采集项目第二步"));
  addEdit();
  out.raw("</td></tr>\r\n").raw(collection::live_frame(list_url));

  if (show_source) {
    HTTPHtmlCode = GetRemoteData(RemoteListUrl, Encoding);
    if (text_of(HTTPHtmlCode).empty()) {
      out.raw("<script language=\"javascript\">alert('获取远程信息出错！请确定你的远程列表URL输入无误。');"
              "location.replace('");
      out.raw(frame::Link{"?", {{"action", "edit"}, {"ItemID", std::to_string(id)}}}.url()).raw("')</script>\r\n");
      return;
    }
    out.raw(collection::source_rows(text_of(HTTPHtmlCode), list_url));
  }

  const auto shown = [&](std::size_t k) {
    Variant piece(pieces[k]);
    return nnul(piece);
  };
  out.raw("  <tr><td colspan=\"2\" align=\"center\" class=\"t4\">项 目 编 辑 -- 列表连接设置</td></tr>\r\n");
  const auto marker_row = [&](std::string_view label, int markers, int columns, int jc, std::string_view width = "") {
    const std::string name = "FindListCode" + std::to_string(markers);
    out.raw(collection::labelled_row(label, collection::marker_area(name, columns, shown(markers), jc), width));
  };
  marker_row("获取列表开始代码：", 0, 70, 1, " width=\"144\"");
  marker_row("获取列表结束代码：", 1, 70, 2);
  marker_row("获取连接开始代码：", 2, 90, 0);
  marker_row("获取连接结束代码：", 3, 90, 0);
  const std::int32_t special = TryCLng(Variant(pieces[4])).value_or(-1);
  out.raw(collection::labelled_row(
      "特殊设置：", std::string("<input type=\"radio\" name=\"findlistcode4\" value=\"0\"") +
                       (special == 0 ? " checked" : "") +
                       " onclick=\"especial.style.display='none'\">不作处理"
                       "<input type=\"radio\" name=\"findlistcode4\" value=\"1\"" +
                       (special == 1 ? " checked" : "") +
                       " onclick=\"especial.style.display=''\">重新定位"
                       "<div id=\"especial\" style=\"display:none\">" +
                       collection::text_input("findlistcode5", "60", Variant(pieces[5])) + "</div>"));
  out.raw(collection::button_row(" 下一步 ", "showcode"));
  out.raw("</form>\r\n</table>\r\n");
}

}  // namespace lanteva
