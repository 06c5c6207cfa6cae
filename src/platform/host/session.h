// Per-visitor session values and the store that keeps them between requests.
// Keys are compared without regard to case; a value never set reads Empty.
#pragma once

#include "platform/variant.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace lanteva::host {

class SessionState : public Object {
 public:
  explicit SessionState(std::string id) : id_(std::move(id)) {}

  const std::string& id() const { return id_; }
  Variant get(std::string_view key) const;
  // A store that keeps sessions elsewhere writes each change through.
  virtual void set(std::string_view key, Variant value);
  virtual void remove(std::string_view key);
  std::vector<std::string> keys() const;
  // Ends the visit: the host drops the session after this request.
  void Abandon();
  bool abandoned() const;
  // A sign-in page marks the session it fills: when the store is full,
  // sessions nobody signed in to go first.
  virtual void mark_signed_in() { signed_in_ = true; }
  bool signed_in() const { return signed_in_; }

 protected:
  // A value as its store read it, written nowhere.
  void load(std::string_view key, Variant value) { SessionState::set(key, std::move(value)); }
  void load_signed_in() { signed_in_ = true; }

 private:
  std::string id_;
  mutable std::mutex mutex_;
  std::vector<std::pair<std::string, Variant>> values_;
  bool abandoned_ = false;
  std::atomic<bool> signed_in_{false};
};

// 128 random bits from the kernel as 32 hex digits: a new session's id.
std::string random_session_id();

class SessionStore {
 public:
  virtual ~SessionStore() = default;
  // The live session of an id, touched; nullptr when unknown or expired.
  virtual std::shared_ptr<SessionState> find(std::string_view id) = 0;
  // A new session under a fresh random 128-bit id.
  virtual std::shared_ptr<SessionState> create() = 0;
  virtual void erase(std::string_view id) = 0;
  // Live sessions held, expired ones not yet dropped included.
  virtual std::size_t size() = 0;
  // Whether find waits on nothing but memory: then a connection's own
  // thread may look a session up without stalling its other connections.
  virtual bool answers_from_memory() const = 0;
};

// The first store: in memory, sessions expire after an idle timeout. It
// holds at most max_sessions; a new one past that displaces the longest
// idle session nobody signed in to (or, when every one is signed in, the
// longest idle of all). Idle time is told by `clock` (tests set their own).
using SteadyClock = std::function<std::chrono::steady_clock::time_point()>;
std::unique_ptr<SessionStore> make_memory_session_store(std::chrono::seconds idle_timeout,
                                                        std::size_t max_sessions = 100'000,
                                                        SteadyClock clock = std::chrono::steady_clock::now);

}  // namespace lanteva::host
