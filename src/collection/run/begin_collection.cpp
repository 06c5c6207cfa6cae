// The action "begin": the run's item list stored, then each item's list
// stage, which writes the item's list of article addresses; then the
// hand-over to the run chain.
#include "collection/collection_handlers.h"
#include "collection/collection_page.h"
#include "collection/items/item_cache.h"
#include "collection/tools/marker_cutting.h"
#include "collection/items/news_item.h"
#include "collection/run/run_files.h"
#include "collection/run/run_start.h"
#include "frame/html.h"
#include "frame/request_helpers.h"
#include "frame/setup.h"
#include "platform/date_time.h"
#include "platform/db/sql_writer.h"
#include "platform/host/application.h"
#include "platform/host/response.h"
#include "platform/host/server_utility.h"
#include "platform/host/session.h"
#include "platform/vb_text.h"

namespace lanteva {

namespace collection {

namespace {

// A refusal is shown in the page instead of an alert that sends the browser
// back, so the items after it still run and the page goes on to the chain.
void refuse(CollectionPage& page, const char* message) { return_error(page.response, message); }

ListSettings list_settings_of(const ItemVariables& item) {
  ListSettings settings;
  settings.remote_list_url = Trim(text_of(item.RemoteListUrl));
  settings.paginal_list = text_of(item.PaginalList);
  settings.is_pagination = frame::chk_num(item.IsPagination);
  if (settings.is_pagination != 0) {
    settings.startid = frame::chk_num(item.startid);
    settings.lastid = frame::chk_num(item.lastid);
  }
  settings.markers = Split(replace_trim(text_of(item.FindListCode)), marker_separator);
  settings.encoding = text_of(item.Encoding);
  return settings;
}

// One item's list stage; true when the item's list file was written.
bool list_stage(CollectionPage& page) {
  CollectionState& state = page.state;
  const std::int16_t id = state.item_id;
  if (id == 0) {
    refuse(page, "错误的系统参数，请输入项目ID！");
    return false;
  }
  if (text_of(frame::ggg(page.request, "Stopitem")) == "ok") {
    db::update_rows(*page.database, "J_NC_NewsItem", {{"StopItem", std::int32_t{1}}},
                    db::equal_to("ItemID", std::int32_t{id}));
    drop_entry(page.application, item_entry_name(id));
  }
  // An id without a row must not run on what the previous item left here.
  ItemVariables& item = state.item;
  for (Variant* setting : {&item.stopGather, &item.StopItem, &item.RemoteListUrl, &item.PaginalList,
                           &item.IsPagination, &item.startid, &item.lastid, &item.FindListCode, &item.Encoding}) {
    *setting = Variant();
  }
  read_item(page, Variant(std::int32_t{id}));
  if (frame::chk_num(item.stopGather) == 1) {
    refuse(page, "采集功能已经关闭，如果要进行采集，请在采集基本设置中打采集功能。");
    return false;
  }
  if (frame::chk_num(item.StopItem) == 0) {
    refuse(page, "此项目已经关闭，不能采集！");
    return false;
  }

  // The marquee is markup its setter gives.
  frame::Html(page.response).raw(text_of(state.marquee));
  page.response.Flush();
  const auto gathered = gather_links(list_settings_of(item), page.server.fetch_policy, page.response);
  if (!gathered) {
    refuse(page, "获取远程信息出错！请确定你的远程列表URL输入无误。");
    return false;
  }
  page.session.set("SucceedCount", Variant(std::int32_t{0}));
  const std::string list = article_list_text(*gathered, page.response);
  if (!write_run_file(run_file_path(page.server, article_list_file(id)), list)) {
    throw VbError("The list of item " + std::to_string(id) + " could not be written to the run's folder");
  }
  db::update_rows(*page.database, "J_NC_NewsItem", {{"lastime", Variant(Now())}},
                  db::equal_to("ItemID", std::int32_t{id}));
  return true;
}

}  // namespace

void caijie(CollectionPage& page) {
  const std::string list = text_of(frame::ggg(page.request, "emID"));
  if (list.empty()) return;
  {
    ApplicationLock lock(page.application);
    page.application.set("ItemID", Variant(list));
    page.application.set("xx", Variant(std::int32_t{0}));
  }
  if (!write_run_file(run_file_path(page.server, run_item_list_file), list)) {
    throw VbError("The run's item list could not be written to the run's folder");
  }

  const std::vector<std::int16_t> ids = parse_item_list(list);
  bool any_listed = false;
  for (std::size_t k = 0; k < ids.size(); ++k) {
    page.state.item_id = ids[k];
    if (k + 1 == ids.size()) page.state.last_item = "ok";
    any_listed = list_stage(page) || any_listed;
  }
  // The chain passes over the items that were refused here.
  if (any_listed) frame::Html(page.response).raw(handover_script(ids));
}

void begin_collection(CollectionPage& page) {
  if (list_stage(page) && text_of(page.state.last_item) == "ok") {
    const auto ids = parse_item_list(text_of(page.application.get("ItemID")));
    frame::Html(page.response).raw(handover_script(ids));
  }
}

}  // namespace collection

void setup::Caijie() { collection::at_edge(*this, collection::caijie); }

void setup::BeginCollection() { collection::at_edge(*this, collection::begin_collection); }

}  // namespace lanteva
