/*
 * Keeps the application's values in this process as a list of key and value pairs, searched from
 * the front with same_key. Two independent locks guard it: values_mutex_ is held within one call
 * that touches the list, while page_lock_ spans everything a page does between Lock and UnLock.
 * Reads and writes don't look at page_lock_, so a read-modify-write sequence excludes just those
 * pages that call Lock too.
 */
#include "platform/host/application.h"

#include "platform/host/key_compare.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

namespace lanteva::host {

namespace {

class MemoryApplication : public Application {
 public:
  Variant get(std::string_view key) const override {
    std::lock_guard lock(values_mutex_);
    auto it = find(key);
    return it == values_.end() ? Variant() : it->second;
  }

  void set(std::string_view key, Variant value) override {
    std::lock_guard lock(values_mutex_);
    auto it = find(key);
    if (it == values_.end()) {
      values_.emplace_back(std::string(key), std::move(value));
    } else {
      // The spelling and place of the first set stay: after "Count" and then "COUNT", Contents
      // still gives "Count".
      it->second = std::move(value);
    }
  }

  void Lock() override {
    page_lock_.lock();
    owner_ = std::this_thread::get_id();
    ++depth_;
  }

  // UnLock without a Lock of this thread is ignored, as the language does.
  void UnLock() override {
    // A thread finds its own id here only if it stored it itself, so depth_ is not read by a
    // thread that lacks the lock.
    if (owner_ != std::this_thread::get_id() || depth_ == 0) return;
    // The owner is cleared before the unlock; afterwards the next thread may already have stored
    // its id.
    if (--depth_ == 0) owner_ = std::thread::id();
    page_lock_.unlock();
  }

  void release_page_lock() override {
    while (owner_ == std::this_thread::get_id() && depth_ > 0) UnLock();
  }

  std::vector<std::string> Contents() const override {
    std::lock_guard lock(values_mutex_);
    std::vector<std::string> keys;
    for (const auto& entry : values_) keys.push_back(entry.first);
    return keys;
  }

  void Remove(std::string_view key) override {
    std::lock_guard lock(values_mutex_);
    std::erase_if(values_, [&](const auto& entry) { return same_key(entry.first, key); });
  }

  void RemoveAll() override {
    std::lock_guard lock(values_mutex_);
    values_.clear();
  }

 private:
  using Entries = std::vector<std::pair<std::string, Variant>>;

  Entries::const_iterator find(std::string_view key) const {
    return std::find_if(values_.begin(), values_.end(), [&](const auto& e) { return same_key(e.first, key); });
  }
  Entries::iterator find(std::string_view key) {
    return std::find_if(values_.begin(), values_.end(), [&](const auto& e) { return same_key(e.first, key); });
  }

  // Values have their own short-held mutex so that reading never waits for
  // another page's Lock ... UnLock span.
  mutable std::mutex values_mutex_;
  Entries values_;
  std::recursive_mutex page_lock_;
  std::atomic<std::thread::id> owner_{};
  int depth_ = 0;  // touched only by the owner
};

}  // namespace

std::shared_ptr<Application> make_memory_application() { return std::make_shared<MemoryApplication>(); }

}  // namespace lanteva::host
