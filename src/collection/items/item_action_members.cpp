// DeleteItem, saveitem and CopyNewItem: the actions "del", "save" and
// "copy" of the collection page.
#include "collection/collection_handlers.h"
#include "collection/collection_page.h"
#include "collection/items/item_actions.h"
#include "collection/items/item_cache.h"
#include "collection/return_address.h"
#include "frame/ids.h"
#include "frame/request_helpers.h"
#include "frame/setup.h"
#include "platform/host/request.h"
#include "platform/host/response.h"

namespace lanteva {

namespace collection {

namespace {

constexpr std::string_view wrong_parameters = "请选择正确的系统参数！";

}  // namespace

// The cache entries go with the rows, so a deleted item can no longer be
// run from what the cache kept of it.
void delete_item(CollectionPage& page) {
  const std::string requested = text_of(frame::ggg(page.request, "emID"));
  if (requested.empty()) return write_notice(page.response, wrong_parameters);
  const auto ids = frame::parse_ticked_ids(requested);
  if (!ids || ids->empty()) return show_main(page);  // a piece that is no id: nothing is deleted

  delete_items(*page.database, *ids);
  for (std::int32_t id : *ids) drop_entry(page.application, item_entry_name(id));
  page.response.Redirect(return_address(page.request, page.state.action));
}

// The entry that held the stopped state goes, so the next run start reads
// the item enabled.
void save_item(CollectionPage& page) {
  enable_item(*page.database, page.state.item_id);
  drop_entry(page.application, item_entry_name(page.state.item_id));
  page.response.Redirect(item_list_address);
}

void copy_new_item(CollectionPage& page) {
  if (page.state.item_id == 0 || !clone_item(*page.database, page.state.item_id)) {
    return out_errors(page.response, wrong_parameters);
  }
  out_script(page.request, page.response, page.state.action, "恭喜您！采集项目克隆成功。");
}

}  // namespace collection

void setup::DeleteItem() { collection::at_edge(*this, collection::delete_item); }

void setup::saveitem() { collection::at_edge(*this, collection::save_item); }

void setup::CopyNewItem() { collection::at_edge(*this, collection::copy_new_item); }

}  // namespace lanteva
