/*
 * Copies the collection's working state out of the component before a handler runs and back into
 * it afterwards. at_edge and with_state both take a full copy, set a guard over it and call the
 * handler, which works on that copy. Reading and writing walk the same tables of member pointers,
 * so the two directions mirror each other.
 */
#include "collection/collection_state.h"

#include <cstddef>

namespace lanteva::collection {

namespace {

// The item variables as the component's properties, in the same order.
constexpr std::array<Variant setup::*, cached_column_count> item_properties = {
    &setup::ItemName,    &setup::ChannelID,     &setup::ClassID,     &setup::StopItem,     &setup::Encoding,
    &setup::IsDown,      &setup::PathForm,      &setup::IsNowTime,   &setup::AllHits,      &setup::RemoveCode,
    &setup::lastime,     &setup::RemoteListUrl, &setup::PaginalList, &setup::IsPagination, &setup::startid,
    &setup::lastid,      &setup::FindListCode,  &setup::FindInfoCode, &setup::IsNextPage,  &setup::NamedDemourl,
    &setup::strReplace,  &setup::stopGather,    &setup::RepeatDeal,  &setup::MaxPicSize,   &setup::AllowPicExt,
    &setup::setInterval, &setup::UpDir};

// Writes the state back when the handler is left, by a return or a throw.
class WriteBack {
 public:
  WriteBack(setup& component, const CollectionState& state) : component_(component), state_(state) {}
  ~WriteBack() { StateEdge::write(component_, state_); }
  // A copied guard would write the state back a second time.
  WriteBack(const WriteBack&) = delete;
  WriteBack& operator=(const WriteBack&) = delete;

 private:
  setup& component_;
  const CollectionState& state_;
};

}  // namespace

// A Variant added here travels in both directions at once; the array's size in the class must grow
// with it.
const std::array<StateEdge::Pair, 9> StateEdge::variant_pairs = {{
    {&setup::CacheItemData, &CollectionState::item_data},
    {&setup::itemend, &CollectionState::last_item},
    {&setup::HTTPHtmlCode, &CollectionState::source},
    {&setup::PictureExist, &CollectionState::pictures_found},
    {&setup::PathFileName, &CollectionState::saved_files},
    {&setup::MaxFileSize_, &CollectionState::max_file_size},
    {&setup::AllowFileExt_, &CollectionState::file_extensions},
    {&setup::MaxPerPage, &CollectionState::per_page},
    {&setup::TableMarquee, &CollectionState::marquee},
}};

CollectionState StateEdge::read(const setup& component) {
  CollectionState state;
  state.action = component.Action;
  state.mode = component.isEdit;
  state.item_id = component.ItemID;
  // Index k must name the same variable in both arrays, as 5 is IsDown in each. They all have type
  // Variant, so a swapped pair would still compile and mix up two columns.
  for (std::size_t k = 0; k < cached_column_count; ++k) state.item.*item_fields[k] = component.*item_properties[k];
  state.cache = CacheSelection{component.SelectedCacheName_, component.SelectedCacheEntry_};
  for (const Pair& pair : variant_pairs) state.*pair.field = component.*pair.property;
  return state;
}

void StateEdge::write(setup& component, const CollectionState& state) {
  component.Action = state.action;
  component.isEdit = state.mode;
  component.ItemID = state.item_id;
  for (std::size_t k = 0; k < cached_column_count; ++k) component.*item_properties[k] = state.item.*item_fields[k];
  component.SelectedCacheName_ = state.cache.name;
  component.SelectedCacheEntry_ = state.cache.entry;
  for (const Pair& pair : variant_pairs) component.*pair.property = state.*pair.field;
}

// The handler must make its changes in page.state: a mirrored property set directly on the
// component meanwhile is overwritten on the way out.
void at_edge(setup& component, const std::function<void(CollectionPage&)>& handler) {
  CollectionPage page{frame::open_page(component), StateEdge::read(component)};
  // Declared after page, so it is destroyed first, while the state it refers to still exists.
  WriteBack write_back(component, page.state);
  handler(page);
}

void with_state(setup& component, const std::function<void(CollectionState&)>& handler) {
  CollectionState state = StateEdge::read(component);
  WriteBack write_back(component, state);
  handler(state);
}

}  // namespace lanteva::collection
