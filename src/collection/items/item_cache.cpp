// The item cache members of setup: Name chooses an entry, Value reads or
// stores it, ObjIsEmpty tells whether it is still fresh, DelCahe and
// RemoveAllCache drop entries; ReadNewsItem fills the item variables.
#include "collection/items/item_cache.h"

#include "collection/items/news_item.h"
#include "frame/html.h"
#include "frame/setup.h"
#include "platform/db/database.h"
#include "platform/host/key_compare.h"
#include "platform/host/response.h"
#include "platform/vb_text.h"

#include <array>
#include <exception>

namespace lanteva {

namespace {

// The item variables, in the order of the cached array.
constexpr std::array<Variant setup::*, collection::cached_column_count> item_variables = {
    &setup::ItemName,    &setup::ChannelID,    &setup::ClassID,    &setup::StopItem,     &setup::Encoding,
    &setup::IsDown,      &setup::PathForm,     &setup::IsNowTime,  &setup::AllHits,      &setup::RemoveCode,
    &setup::lastime,     &setup::RemoteListUrl, &setup::PaginalList, &setup::IsPagination, &setup::startid,
    &setup::lastid,      &setup::FindListCode, &setup::FindInfoCode, &setup::IsNextPage, &setup::NamedDemourl,
    &setup::strReplace,  &setup::stopGather,   &setup::RepeatDeal, &setup::MaxPicSize,   &setup::AllowPicExt,
    &setup::setInterval, &setup::UpDir};

bool is_pair(const Variant& entry) {
  return entry.type() == Variant::Type::Array && entry.as_array().size() == 2;
}

}  // namespace

namespace collection {

std::string item_entry_name(std::int32_t item_id) { return "NewsItem" + std::to_string(item_id); }

}  // namespace collection

void setup::set_Name(Variant& value) {
  SelectedCacheName_ = LCase(text_of(value));
  SelectedCacheEntry_ = Application->get(text_of(CachePrefix_) + "_" + SelectedCacheName_);
}

void setup::set_Value(Variant& value) {
  if (SelectedCacheName_.empty()) throw collection::CacheNameMissing();
  SelectedCacheEntry_ = Variant(VariantArray{value, Variant(Now())});
  collection::ApplicationLock lock(*Application);
  Application->set(text_of(CachePrefix_) + "_" + SelectedCacheName_, SelectedCacheEntry_);
}

Variant setup::get_Value() {
  if (SelectedCacheName_.empty()) throw collection::CacheNameMissing();
  return is_pair(SelectedCacheEntry_) ? SelectedCacheEntry_.as_array()[0] : Variant();
}

// A stored time in the future counts as fresh.
Variant setup::ObjIsEmpty() {
  if (!is_pair(SelectedCacheEntry_)) return Variant(true);
  const Variant& stored = SelectedCacheEntry_.as_array()[1];
  if (stored.type() != Variant::Type::Date) return Variant(true);
  const std::int64_t age = DateDiff("s", stored.as_date(), Now());
  return Variant(age >= std::int64_t{CLng(CacheLifetime_)} * 60);
}

void setup::DelCahe(Variant& MyCaheName) {
  collection::ApplicationLock lock(*Application);
  Application->Remove(text_of(CachePrefix_) + "_" + text_of(MyCaheName));
}

// An id with no row stores nothing; an older entry of that id is dropped
// too, so a deleted item can never be run from what the cache kept of it.
void setup::ReloadNewsItem(Variant& ItemID) {
  Conni = Application->get("connstr");
  const auto database = db::Database::open(text_of(Conni));
  const std::int32_t id = CLng(ItemID);
  auto columns = collection::read_cached_columns(*database, id);
  if (!columns) {
    Variant entry_name(collection::item_entry_name(id));
    DelCahe(entry_name);
    SelectedCacheEntry_ = Variant();
    throw VbError("No collection item has the id " + std::to_string(id));
  }
  VariantArray array;  // column first, row second: one row
  array.reserve(columns->size());
  for (Variant& field : *columns) array.emplace_back(VariantArray{std::move(field)});
  Variant value(std::move(array));
  set_Value(value);
}

// Never fails to its caller: a step that fails is skipped, and an item that
// cannot be read leaves the item variables as they were.
void setup::ReadNewsItem(Variant& ItemID) {
  const auto attempt = [](auto&& step) {
    try {
      step();
    } catch (const std::exception&) {
    }
  };
  attempt([&] {
    Variant entry_name("NewsItem" + text_of(ItemID));
    set_Name(entry_name);
  });
  attempt([&] {
    if (ObjIsEmpty().as_bool()) ReloadNewsItem(ItemID);
  });
  attempt([&] { CacheItemData = get_Value(); });
  attempt([&] {
    if (CacheItemData.type() != Variant::Type::Array) return;
    const VariantArray& columns = CacheItemData.as_array();
    for (std::size_t k = 0; k < item_variables.size() && k < columns.size(); ++k) {
      if (columns[k].type() == Variant::Type::Array && !columns[k].as_array().empty()) {
        this->*item_variables[k] = columns[k].as_array()[0];
      }
    }
  });
}

// Every key is taken before any is removed; other application values stay.
void setup::RemoveAllCache() {
  const std::string prefix = text_of(CachePrefix_) + "_";
  std::vector<std::string> keys;
  for (const std::string& key : Application->Contents()) {
    if (key.size() >= prefix.size() && host::same_key(std::string_view(key).substr(0, prefix.size()), prefix)) {
      keys.push_back(key);
    }
  }
  for (const std::string& key : keys) {
    {
      collection::ApplicationLock lock(*Application);
      Application->Remove(key);
    }
    Variant line(frame::Html().raw("更新 <b>").text(key).raw("</b> 完成").str());
    InnerHtml(line);
  }
  Variant closing("当前站点全部缓存清理完成。");
  InnerHtml(closing);
}

// msg is markup by nature: the callers build it.
void setup::InnerHtml(Variant& msg) {
  frame::Html out(*Response);
  out.raw("<table width=760 border=1 align=center bgcolor=#EEF7FF>").raw("<tr><td>&nbsp;");
  out.raw("<li>").raw(text_of(msg)).raw("</li>").raw("</td></tr></table>");
  Response->Flush();
}

}  // namespace lanteva
