// The run chain's two actions: "dateitem" picks the run's next item or
// finishes the run, "savenew" stores one article of the current item and
// asks for the next.
#include "collection/collection_page.h"
#include "collection/items/item_cache.h"
#include "collection/run/run_chain.h"
#include "collection/run/run_files.h"
#include "collection/run/run_start.h"
#include "frame/html.h"
#include "frame/page.h"
#include "frame/setup.h"
#include "platform/host/application.h"
#include "platform/host/response.h"
#include "platform/host/session.h"
#include "platform/vb_text.h"

namespace lanteva {

namespace {

constexpr std::size_t shortest_list = 10;  // characters of a list file that can hold an address

void finish_run(setup& page, std::int32_t list_page, const std::string& start) {
  frame::Html(*page.Response).raw(collection::finish_refresh(list_page, start));
  page.Response->Flush();
  {
    collection::ApplicationLock lock(*page.Application);
    page.Application->set("xx", Variant(std::int32_t{0}));
  }
  collection::delete_run_file(collection::run_file_path(*page.Server, collection::run_item_list_file));
}

}  // namespace

void setup::dateitem() {
  const std::string itnext = text_of(GGG("itnext"));
  const std::int32_t list_page = ChkNum(GGG("page"));
  const std::string start = text_of(GGG("d"));

  // A run already finished (or never started) has no item list: it is over.
  const auto list = collection::read_run_file(collection::run_file_path(*Server, collection::run_item_list_file));
  const std::vector<std::int16_t> ids = list ? collection::parse_item_list(*list) : std::vector<std::int16_t>{};
  if (ids.empty()) return finish_run(*this, list_page, start);

  if (list->find(',') == std::string::npos) {
    if (itnext == "next") return finish_run(*this, list_page, start);
    ItemID = ids.front();
    frame::Html(*Response).raw(collection::next_item_script(ItemID, nullptr));
  } else {
    std::int32_t position = 0;
    {
      collection::ApplicationLock lock(*Application);
      position = std::max(0, TryCLng(Application->get("xx")).value_or(0));
      if (itnext == "next") ++position;
      Application->set("xx", Variant(position));
    }
    if (static_cast<std::size_t>(position) >= ids.size()) return finish_run(*this, list_page, start);
    ItemID = ids[static_cast<std::size_t>(position)];
    frame::Html(*Response).raw(collection::next_item_script(ItemID, &start));
  }
  Response->Flush();
}

void setup::DataCollection() {
  const auto database = frame::open_database(*this);
  Variant requested_id = GGG("ItemID");
  ItemID = TryCInt(ChkNumeric(requested_id)).value_or(0);

  // The chain's own addresses carry 0 to count; anything else starts over.
  long page = 0;
  std::string start;
  if (!Trim(text_of((*Request)("page"))).empty()) {
    page = std::max<std::int32_t>(0, ChkNum((*Request)("page")));
    start = text_of((*Request)("d"));
  } else {
    start = text_of((*Request)("d"));
    if (start.empty()) start = collection::time_of_day_now();
  }

  const auto list_file = collection::run_file_path(*Server, collection::article_list_file(ItemID));
  const auto list = collection::read_run_file(list_file);
  if (!list || Len(*list) < shortest_list) {
    // An item refused at the start, or one without links, is passed over so
    // the run still reaches its other items and its end.
    frame::Html out(*Response);
    out.raw("获取软件列表错误！");
    collection::delete_run_file(list_file);
    out.raw(collection::item_done_refresh(page, start));
    Response->Flush();
    return;
  }
  const std::vector<std::string> urls = Split(*list, "\r\n");
  const long count = static_cast<long>(urls.size());

  ItemName = database->scalar("SELECT ItemName FROM J_NC_NewsItem WHERE ItemID = ?", {std::int32_t{ItemID}});
  collection::Progress progress{text_of(ItemName), count, page, text_of(Session->get("SucceedCount")), start};
  frame::Html out(*Response);
  out.raw(collection::progress_page(progress));
  Response->Flush();

  if (page >= count) {
    collection::delete_run_file(list_file);
    out.raw(collection::item_done_refresh(page, start));
  } else {
    Variant url(urls[static_cast<std::size_t>(page)]);
    SaveNewsData(url);
    // A pause that is not set is none, never a broken script.
    const long pause = std::max<long>(0, TryCLng(setInterval).value_or(0));
    out.raw(collection::next_article_script(ItemID, text_of(ItemName), page, start, pause));
  }
  Response->Flush();
}

}  // namespace lanteva
