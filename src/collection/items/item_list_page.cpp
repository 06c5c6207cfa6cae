// showmain: the item list, the collection page's default view.
#include "collection/collection_handlers.h"
#include "collection/collection_page.h"
#include "collection/items/item_list.h"
#include "frame/html.h"
#include "frame/request_helpers.h"
#include "frame/setup.h"
#include "platform/host/request.h"
#include "platform/host/response.h"
#include "platform/host/session.h"
#include "platform/vb_text.h"

namespace lanteva {

void collection::show_main(CollectionPage& page) {
  ItemListRequest request;
  request.page = frame::ggg(page.request, "page");
  if (LCase(text_of(page.request("action"))) == "yes") {
    // Count and time are taken before the list is drawn, so drawing it adds nothing to the
    // reported seconds.
    request.banner = ItemListRequest::Banner{page.session.get("SucceedCount"),
                                             seconds_since(frame::ggg(page.request, "D"))};
  }

  page.state.per_page = std::int32_t{items_per_page};
  frame::Html out(page.response);
  // The pager's links carry the ChannelID held in the item variables at this point.
  write_item_list(out, *page.database, request.page, "&ChannelID=" + text_of(page.state.item.ChannelID));
  if (request.banner) {
    write_banner_row(out, *request.banner);
    // Shown once: a second look at the same address shows 0.
    page.session.set("SucceedCount", Variant(std::int32_t{0}));
  }
  // Closes the table and form that write_item_list left open. The banner is a row of that table,
  // so it has to be written before this.
  out.raw(list_end);
}

void setup::showmain() { collection::at_edge(*this, collection::show_main); }

}  // namespace lanteva
