// The action "begin": the run's item list stored, then each item's list
// stage, which writes the item's list of article addresses; then the
// hand-over to the run chain.
#include "collection/collection_page.h"
#include "collection/items/item_cache.h"
#include "collection/tools/marker_cutting.h"
#include "collection/items/news_item.h"
#include "collection/run/run_files.h"
#include "collection/run/run_start.h"
#include "frame/html.h"
#include "frame/page.h"
#include "frame/setup.h"
#include "platform/date_time.h"
#include "platform/db/sql_writer.h"
#include "platform/host/application.h"
#include "platform/host/response.h"
#include "platform/host/session.h"
#include "platform/vb_text.h"

namespace lanteva {

namespace {

// A refusal is shown in the page instead of an alert that sends the browser
// back, so the items after it still run and the page goes on to the chain.
void refuse(setup& page, const char* message) {
  Variant text(message);
  page.ReturnError(text);
}

collection::ListSettings list_settings_of(setup& page) {
  collection::ListSettings settings;
  settings.remote_list_url = Trim(text_of(page.RemoteListUrl));
  settings.paginal_list = text_of(page.PaginalList);
  settings.is_pagination = page.ChkNum(page.IsPagination);
  if (settings.is_pagination != 0) {
    settings.startid = page.ChkNum(page.startid);
    settings.lastid = page.ChkNum(page.lastid);
  }
  settings.markers = Split(collection::replace_trim(text_of(page.FindListCode)), collection::marker_separator);
  settings.encoding = text_of(page.Encoding);
  return settings;
}

// One item's list stage; true when the item's list file was written.
bool list_stage(setup& page) {
  const auto database = frame::open_database(page);
  if (page.ItemID == 0) {
    refuse(page, "错误的系统参数，请输入项目ID！");
    return false;
  }
  if (text_of(page.GGG("Stopitem")) == "ok") {
    db::update_rows(*database, "J_NC_NewsItem", {{"StopItem", std::int32_t{1}}},
                    db::equal_to("ItemID", std::int32_t{page.ItemID}));
    Variant entry(collection::item_entry_name(page.ItemID));
    page.DelCahe(entry);
  }
  // An id without a row must not run on what the previous item left here.
  for (Variant* setting : {&page.stopGather, &page.StopItem, &page.RemoteListUrl, &page.PaginalList,
                           &page.IsPagination, &page.startid, &page.lastid, &page.FindListCode, &page.Encoding}) {
    *setting = Variant();
  }
  Variant id(std::int32_t{page.ItemID});
  page.ReadNewsItem(id);
  if (page.ChkNum(page.stopGather) == 1) {
    refuse(page, "采集功能已经关闭，如果要进行采集，请在采集基本设置中打采集功能。");
    return false;
  }
  if (page.ChkNum(page.StopItem) == 0) {
    refuse(page, "此项目已经关闭，不能采集！");
    return false;
  }

  // The marquee is markup its setter gives.
  frame::Html(*page.Response).raw(text_of(page.TableMarquee));
  page.Response->Flush();
  const auto gathered = collection::gather_links(list_settings_of(page), page.Server->fetch_policy, *page.Response);
  if (!gathered) {
    refuse(page, "获取远程信息出错！请确定你的远程列表URL输入无误。");
    return false;
  }
  page.Session->set("SucceedCount", Variant(std::int32_t{0}));
  const std::string list = collection::article_list_text(*gathered, *page.Response);
  if (!collection::write_run_file(
          collection::run_file_path(*page.Server, collection::article_list_file(page.ItemID)), list)) {
    throw VbError("The list of item " + std::to_string(page.ItemID) + " could not be written to the run's folder");
  }
  db::update_rows(*database, "J_NC_NewsItem", {{"lastime", Variant(Now())}},
                  db::equal_to("ItemID", std::int32_t{page.ItemID}));
  return true;
}

}  // namespace

void setup::Caijie() {
  const std::string list = text_of(GGG("emID"));
  if (list.empty()) return;
  {
    collection::ApplicationLock lock(*Application);
    Application->set("ItemID", Variant(list));
    Application->set("xx", Variant(std::int32_t{0}));
  }
  if (!collection::write_run_file(collection::run_file_path(*Server, collection::run_item_list_file), list)) {
    throw VbError("The run's item list could not be written to the run's folder");
  }

  const std::vector<std::int16_t> ids = collection::parse_item_list(list);
  bool any_listed = false;
  for (std::size_t k = 0; k < ids.size(); ++k) {
    ItemID = ids[k];
    if (k + 1 == ids.size()) itemend = "ok";
    any_listed = list_stage(*this) || any_listed;
  }
  // The chain passes over the items that were refused here.
  if (any_listed) frame::Html(*Response).raw(collection::handover_script(ids));
}

void setup::BeginCollection() {
  if (list_stage(*this) && text_of(itemend) == "ok") {
    const auto ids = collection::parse_item_list(text_of(Application->get("ItemID")));
    frame::Html(*Response).raw(collection::handover_script(ids));
  }
}

}  // namespace lanteva
