// The small lookups the item list and the wizard forms share: the channel
// menu, channel and column names, and unset marker pieces shown empty.
#include "collection/items/channel_names.h"
#include "collection/wizard/wizard_parts.h"
#include "collection/collection_page.h"
#include "frame/html.h"
#include "frame/page.h"
#include "frame/setup.h"
#include "platform/host/response.h"

namespace lanteva {

namespace {

Variant channel_row_name(setup& component, const Variant& id, bool column) {
  const auto database = frame::open_database(component);
  const std::int32_t key = TryCLng(id).value_or(0);  // not a number: no row has it
  const auto names = collection::ChannelNames::read(*database, {key});
  return column ? names.column(key) : names.channel(key);
}

}  // namespace

Variant setup::LoadSelectChannelID(Variant& ChannelID) {
  const auto database = frame::open_database(*this);
  frame::Html(*Response).raw(collection::channel_options(*database, ChannelID));
  return Variant();
}

Variant setup::Read_ChannelID_Name(Variant& lm2id) { return channel_row_name(*this, lm2id, false); }

Variant setup::Read_ClassID_Name(Variant& lmid) { return channel_row_name(*this, lmid, true); }

Variant setup::nnul(Variant& strr) { return collection::nnul(strr); }

}  // namespace lanteva
