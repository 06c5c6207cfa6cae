// What the collection's handlers share while a page works: the view the
// request asks for, the item in hand and the cache entry it came from, the
// last remote page and what its pictures left. The handlers are plain
// functions over a CollectionPage that pass it to one another; the
// component's properties see it only where a member of the interface is
// entered and left (at_edge), so a caller by name and `lanteva call` find
// the values the handlers left.
#pragma once

#include "collection/items/item_cache.h"
#include "collection/items/news_item.h"
#include "frame/page.h"
#include "frame/setup.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace lanteva::collection {

// The item variables: the cached columns of the item in hand.
struct ItemVariables {
  Variant ItemName, ChannelID, ClassID, StopItem, Encoding, IsDown, PathForm, IsNowTime, AllHits, RemoveCode,
      lastime, RemoteListUrl, PaginalList, IsPagination, startid, lastid, FindListCode, FindInfoCode, IsNextPage,
      NamedDemourl, strReplace, stopGather, RepeatDeal, MaxPicSize, AllowPicExt, setInterval, UpDir;
};

// The variables in the order of the cached array.
inline constexpr std::array<Variant ItemVariables::*, cached_column_count> item_fields = {
    &ItemVariables::ItemName,    &ItemVariables::ChannelID,     &ItemVariables::ClassID,
    &ItemVariables::StopItem,    &ItemVariables::Encoding,      &ItemVariables::IsDown,
    &ItemVariables::PathForm,    &ItemVariables::IsNowTime,     &ItemVariables::AllHits,
    &ItemVariables::RemoveCode,  &ItemVariables::lastime,       &ItemVariables::RemoteListUrl,
    &ItemVariables::PaginalList, &ItemVariables::IsPagination,  &ItemVariables::startid,
    &ItemVariables::lastid,      &ItemVariables::FindListCode,  &ItemVariables::FindInfoCode,
    &ItemVariables::IsNextPage,  &ItemVariables::NamedDemourl,  &ItemVariables::strReplace,
    &ItemVariables::stopGather,  &ItemVariables::RepeatDeal,    &ItemVariables::MaxPicSize,
    &ItemVariables::AllowPicExt, &ItemVariables::setInterval,   &ItemVariables::UpDir};

struct CollectionState {
  std::string action;        // Action
  std::string mode;          // isEdit: "add" or "edit"
  std::int16_t item_id = 0;  // ItemID
  ItemVariables item;
  CacheSelection cache;      // the entry Name chose
  Variant item_data;         // CacheItemData: that entry's value
  Variant last_item;         // itemend: "ok" while the run start lists its last item
  Variant source;            // HTTPHtmlCode: the remote page last fetched, or the article cut from it
  Variant pictures_found;    // PictureExist: content links named a file to download
  Variant saved_files;       // PathFileName: the pictures saved so far
  Variant max_file_size;     // MaxSize, in bytes: the limit of a picture download
  Variant file_extensions;   // AllowExt: the kinds a download may save
  Variant per_page;          // MaxPerPage
  Variant marquee;           // TableMarquee: markup its setter gives, shown at each item's list stage
};

// Reads and writes the component's side of the state: its properties and
// the cache selection it keeps for Name and Value.
struct StateEdge {
  static CollectionState read(const setup& component);
  static void write(setup& component, const CollectionState& state);

 private:
  struct Pair {
    Variant setup::*property;
    Variant CollectionState::*field;
  };
  // The state's own Variants beside the properties that hold them.
  static const std::array<Pair, 9> variant_pairs;
};

// A page of the collection: what open_page gives, and the shared state.
struct CollectionPage : frame::Page {
  CollectionState state;
};

// Runs handler on the page with the component's state, and gives the state
// back to the component however the handler ends (a redirect or an end of
// the reply included).
void at_edge(setup& component, const std::function<void(CollectionPage&)>& handler);

// ReadNewsItem: the item variables filled from the item's cache entry,
// which is made afresh when it is stale. Never fails to its caller: a step
// that fails is skipped.
void read_item(CollectionPage& page, const Variant& item_id);

// The same for a member that needs no database.
void with_state(setup& component, const std::function<void(CollectionState&)>& handler);

}  // namespace lanteva::collection
