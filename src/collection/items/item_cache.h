// The item cache: an item's run columns kept among the application values
// under "mymorwen_" + the lower-case entry name, as the pair (value, time
// stored), so a run reads its item from memory once per article request.
#pragma once

#include "platform/host/application.h"
#include "platform/variant.h"

#include <cstdint>
#include <string>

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
