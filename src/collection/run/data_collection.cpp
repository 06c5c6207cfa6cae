// The run chain's two actions: "dateitem" picks the run's next item or
// finishes the run, "savenew" stores one article of the current item and
// asks for the next.
#include "collection/collection_handlers.h"
#include "collection/collection_page.h"
#include "collection/items/item_cache.h"
#include "collection/run/run_chain.h"
#include "collection/run/run_files.h"
#include "collection/run/run_start.h"
#include "frame/html.h"
#include "frame/request_helpers.h"
#include "frame/setup.h"
#include "platform/host/application.h"
#include "platform/host/request.h"
#include "platform/host/response.h"
#include "platform/host/server_utility.h"
#include "platform/host/session.h"
#include "platform/vb_text.h"

namespace lanteva {

namespace collection {

namespace {

constexpr std::size_t shortest_list = 10;  // characters of a list file that can hold an address

void finish_run(CollectionPage& page, std::int32_t list_page, const std::string& start) {
  frame::Html(page.response).raw(finish_refresh(list_page, start));
  page.response.Flush();
  {
    ApplicationLock lock(page.application);
    page.application.set("xx", Variant(std::int32_t{0}));
  }
  delete_run_file(run_file_path(page.server, run_item_list_file));
}

// The addresses are the list's lines. Only the one a request works on is
// taken out: every article reads the whole list afresh.
struct ListLine {
  long count = 0;
  std::string_view line;
};

ListLine line_of(std::string_view list, long index) {
  constexpr std::string_view separator = "\r\n";
  ListLine found;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t end = list.find(separator, begin);
    if (found.count == index) found.line = list.substr(begin, end == std::string_view::npos ? end : end - begin);
    ++found.count;
    if (end == std::string_view::npos) return found;
    begin = end + separator.size();
  }
}

}  // namespace

void date_item(CollectionPage& page) {
  const std::string itnext = text_of(frame::ggg(page.request, "itnext"));
  const std::int32_t list_page = frame::chk_num(frame::ggg(page.request, "page"));
  const std::string start = text_of(frame::ggg(page.request, "d"));

  // A run already finished (or never started) has no item list: it is over.
  const auto list = read_run_file(run_file_path(page.server, run_item_list_file));
  const std::vector<std::int16_t> ids = list ? parse_item_list(*list) : std::vector<std::int16_t>{};
  if (ids.empty()) return finish_run(page, list_page, start);

  if (list->find(',') == std::string::npos) {
    if (itnext == "next") return finish_run(page, list_page, start);
    page.state.item_id = ids.front();
    frame::Html(page.response).raw(next_item_script(page.state.item_id, nullptr));
  } else {
    std::int32_t position = 0;
    {
      ApplicationLock lock(page.application);
      position = std::max(0, TryCLng(page.application.get("xx")).value_or(0));
      if (itnext == "next") ++position;
      page.application.set("xx", Variant(position));
    }
    if (static_cast<std::size_t>(position) >= ids.size()) return finish_run(page, list_page, start);
    page.state.item_id = ids[static_cast<std::size_t>(position)];
    frame::Html(page.response).raw(next_item_script(page.state.item_id, &start));
  }
  page.response.Flush();
}

void data_collection(CollectionPage& page) {
  const host::Request& request = page.request;
  CollectionState& state = page.state;
  state.item_id = TryCInt(Variant(frame::chk_num(frame::ggg(request, "ItemID")))).value_or(0);

  // The chain's own addresses carry 0 to count; anything else starts over.
  long list_page = 0;
  std::string start;
  if (!Trim(text_of(request("page"))).empty()) {
    list_page = std::max<std::int32_t>(0, frame::chk_num(request("page")));
    start = text_of(request("d"));
  } else {
    start = text_of(request("d"));
    if (start.empty()) start = time_of_day_now();
  }

  const auto list_file = run_file_path(page.server, article_list_file(state.item_id));
  const auto list = read_run_file(list_file);
  if (!list || Len(*list) < shortest_list) {
    // An item refused at the start, or one without links, is passed over so
    // the run still reaches its other items and its end.
    frame::Html out(page.response);
    out.raw("获取软件列表错误！");
    delete_run_file(list_file);
    out.raw(item_done_refresh(list_page, start));
    page.response.Flush();
    return;
  }
  const ListLine address = line_of(*list, list_page);
  const long count = address.count;

  state.item.ItemName = page.database->scalar("SELECT ItemName FROM J_NC_NewsItem WHERE ItemID = ?",
                                              {std::int32_t{state.item_id}});
  Progress progress{text_of(state.item.ItemName), count, list_page, text_of(page.session.get("SucceedCount")),
                    start};
  frame::Html out(page.response);
  out.raw(progress_page(progress));
  page.response.Flush();

  if (list_page >= count) {
    delete_run_file(list_file);
    out.raw(item_done_refresh(list_page, start));
  } else {
    save_news_data(page, Variant(std::string(address.line)));
    // A pause that is not set is none, never a broken script.
    const long pause = std::max<long>(0, TryCLng(state.item.setInterval).value_or(0));
    out.raw(next_article_script(state.item_id, text_of(state.item.ItemName), list_page, start, pause));
  }
}

}  // namespace collection

void setup::dateitem() { collection::at_edge(*this, collection::date_item); }

void setup::DataCollection() {
  collection::at_edge(*this, [](collection::CollectionPage& page) {
    collection::data_collection(page);
    page.response.Flush();
  });
}

}  // namespace lanteva
