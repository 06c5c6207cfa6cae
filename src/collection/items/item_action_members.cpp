// DeleteItem, saveitem and CopyNewItem: the actions "del", "save" and
// "copy" of the collection page.
#include "collection/collection_page.h"
#include "collection/items/item_actions.h"
#include "collection/items/item_cache.h"
#include "collection/return_address.h"
#include "frame/page.h"
#include "frame/ids.h"
#include "frame/setup.h"
#include "platform/host/request.h"
#include "platform/host/response.h"

namespace lanteva {

namespace {

constexpr std::string_view wrong_parameters = "请选择正确的系统参数！";

}  // namespace

// The cache entries go with the rows, so a deleted item can no longer be
// run from what the cache kept of it.
void setup::DeleteItem() {
  const std::string requested = text_of(GGG("emID"));
  if (requested.empty()) return collection::write_notice(*Response, wrong_parameters);
  const auto ids = frame::parse_ticked_ids(requested);
  if (!ids || ids->empty()) return showmain();  // a piece that is no id: nothing is deleted

  collection::delete_items(*frame::open_database(*this), *ids);
  for (std::int32_t id : *ids) {
    Variant entry_name(collection::item_entry_name(id));
    DelCahe(entry_name);
  }
  Response->Redirect(collection::return_address(*Request, Action));
}

// The entry that held the stopped state goes, so the next run start reads
// the item enabled.
void setup::saveitem() {
  collection::enable_item(*frame::open_database(*this), ItemID);
  Variant entry_name(collection::item_entry_name(ItemID));
  DelCahe(entry_name);
  Response->Redirect(collection::item_list_address);
}

void setup::CopyNewItem() {
  Variant refusal(wrong_parameters);
  if (ItemID == 0) return OutErrors(refusal);
  if (!collection::clone_item(*frame::open_database(*this), ItemID)) return OutErrors(refusal);
  Variant done("恭喜您！采集项目克隆成功。");
  OutScript(done);
}

}  // namespace lanteva
