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
  WriteBack(const WriteBack&) = delete;
  WriteBack& operator=(const WriteBack&) = delete;

 private:
  setup& component_;
  const CollectionState& state_;
};

}  // namespace

CollectionState StateEdge::read(const setup& component) {
  CollectionState state;
  state.action = component.Action;
  state.mode = component.isEdit;
  state.item_id = component.ItemID;
  for (std::size_t k = 0; k < cached_column_count; ++k) state.item.*item_fields[k] = component.*item_properties[k];
  state.cache = CacheSelection{component.SelectedCacheName_, component.SelectedCacheEntry_};
  state.item_data = component.CacheItemData;
  state.last_item = component.itemend;
  state.source = component.HTTPHtmlCode;
  state.pictures_found = component.PictureExist;
  state.saved_files = component.PathFileName;
  state.max_file_size = component.MaxFileSize_;
  state.file_extensions = component.AllowFileExt_;
  state.per_page = component.MaxPerPage;
  state.marquee = component.TableMarquee;
  return state;
}

void StateEdge::write(setup& component, const CollectionState& state) {
  component.Action = state.action;
  component.isEdit = state.mode;
  component.ItemID = state.item_id;
  for (std::size_t k = 0; k < cached_column_count; ++k) component.*item_properties[k] = state.item.*item_fields[k];
  component.SelectedCacheName_ = state.cache.name;
  component.SelectedCacheEntry_ = state.cache.entry;
  component.CacheItemData = state.item_data;
  component.itemend = state.last_item;
  component.HTTPHtmlCode = state.source;
  component.PictureExist = state.pictures_found;
  component.PathFileName = state.saved_files;
  component.MaxFileSize_ = state.max_file_size;
  component.AllowFileExt_ = state.file_extensions;
  component.MaxPerPage = state.per_page;
  component.TableMarquee = state.marquee;
}

void at_edge(setup& component, const std::function<void(CollectionPage&)>& handler) {
  CollectionPage page{frame::open_page(component), StateEdge::read(component)};
  WriteBack write_back(component, page.state);
  handler(page);
}

void with_state(setup& component, const std::function<void(CollectionState&)>& handler) {
  CollectionState state = StateEdge::read(component);
  WriteBack write_back(component, state);
  handler(state);
}

}  // namespace lanteva::collection
