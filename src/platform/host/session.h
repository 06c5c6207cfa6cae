// Per-visitor session values and the store that keeps them between requests.
// Keys are compared without regard to case; a value never set reads Empty.
#pragma once

#include "platform/variant.h"

#include <chrono>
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
  void set(std::string_view key, Variant value);
  void remove(std::string_view key);
  std::vector<std::string> keys() const;
  // Ends the visit: the host drops the session after this request.
  void Abandon();
  bool abandoned() const;

 private:
  std::string id_;
  mutable std::mutex mutex_;
  std::vector<std::pair<std::string, Variant>> values_;
  bool abandoned_ = false;
};

class SessionStore {
 public:
  virtual ~SessionStore() = default;
  // The live session of an id, touched; nullptr when unknown or expired.
  virtual std::shared_ptr<SessionState> find(std::string_view id) = 0;
  // A new session under a fresh random 128-bit id.
  virtual std::shared_ptr<SessionState> create() = 0;
  virtual void erase(std::string_view id) = 0;
};

// The first store: in memory, sessions expire after an idle timeout.
std::unique_ptr<SessionStore> make_memory_session_store(std::chrono::seconds idle_timeout);

}  // namespace lanteva::host
