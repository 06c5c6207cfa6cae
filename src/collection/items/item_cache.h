// The item cache: an item's run columns kept among the application values
// under "mymorwen_" + the lower-case entry name, as the pair (value, time
// stored), so a run reads its item from memory once per article request.
#pragma once

#include "platform/db/database.h"
#include "platform/host/application.h"
#include "platform/host/response.h"
#include "platform/variant.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace lanteva::collection {

// Value read or set before Name chose an entry: the component's error
// 0x80040001 of source "MorwenCacheServer".
class CacheNameMissing : public VbError {
 public:
  static constexpr std::int32_t number = static_cast<std::int32_t>(0x80040001u);
  static constexpr const char* source = "MorwenCacheServer";
  static constexpr const char* description = " please change the CacheName.";
  CacheNameMissing() : VbError(std::string(source) + " (0x80040001):" + description) {}
};

// "NewsItem" + the id: the entry of one collection item.
std::string item_entry_name(std::int32_t item_id);

inline constexpr std::string_view cache_prefix = "mymorwen";
inline constexpr long cache_lifetime_minutes = 28800;

// The entry Name chose: its lower-case name and the pair read then.
struct CacheSelection {
  std::string name;
  Variant entry;
};

void choose_entry(const host::Application& application, CacheSelection& selection, std::string_view name);
// Stores value with now as its time. CacheNameMissing before an entry is chosen.
void store_entry(host::Application& application, CacheSelection& selection, const Variant& value);
// The chosen entry's value; Empty when it holds none.
Variant entry_value(const CacheSelection& selection);
// True when the chosen entry holds nothing or is older than the lifetime.
bool entry_is_stale(const CacheSelection& selection);
void drop_entry(host::Application& application, std::string_view name);

// The item's columns stored afresh in its entry. An id with no row stores
// nothing and drops an older entry of that id, then raises VbError.
void reload_item(db::Database& database, host::Application& application, CacheSelection& selection,
                 std::int32_t item_id);

// Every entry of the cache removed, each reported in its own box.
void remove_all_entries(host::Application& application, host::Response& response);
// A box of the page holding msg, markup built by the caller, sent at once.
void inner_html(host::Response& response, std::string_view msg);

// Holds the application lock for one write; gives it up however the write ends.
class ApplicationLock {
 public:
  explicit ApplicationLock(host::Application& application) : application_(application) { application_.Lock(); }
  ~ApplicationLock() { application_.UnLock(); }
  ApplicationLock(const ApplicationLock&) = delete;
  ApplicationLock& operator=(const ApplicationLock&) = delete;

 private:
  host::Application& application_;
};

}  // namespace lanteva::collection
