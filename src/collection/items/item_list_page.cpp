// showmain: the item list, the collection page's default view.
#include "collection/collection_page.h"
#include "collection/items/item_list.h"
#include "frame/html.h"
#include "frame/page.h"
#include "frame/setup.h"
#include "platform/host/request.h"
#include "platform/host/response.h"
#include "platform/host/session.h"
#include "platform/vb_text.h"

namespace lanteva {

void setup::showmain() {
  const auto database = frame::open_database(*this);
  collection::ItemListRequest request;
  request.page = GGG("page");
  if (LCase(text_of((*Request)("action"))) == "yes") {
    request.banner = collection::ItemListRequest::Banner{Session->get("SucceedCount"),
                                                         collection::seconds_since(GGG("D"))};
  }

  MaxPerPage = std::int32_t{collection::items_per_page};
  frame::Html out(*Response);
  collection::write_item_list(out, *database, request.page, "&ChannelID=" + text_of(ChannelID));
  if (request.banner) {
    collection::write_banner_row(out, *request.banner);
    // Shown once: a second look at the same address shows 0.
    Session->set("SucceedCount", Variant(std::int32_t{0}));
  }
  out.raw(collection::list_end);
}

}  // namespace lanteva
