#include "platform/host/session.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <unordered_map>

namespace lanteva::host {

namespace {

using Clock = std::chrono::steady_clock;

// 128 bits from the kernel's CSPRNG as 32 hex digits: the id is the only
// thing that proves a visitor's session, so it must not be guessable.
std::string random_session_id() {
  unsigned char bytes[16];
  std::size_t filled = 0;
  while (filled < sizeof bytes) {
    ssize_t n = getrandom(bytes + filled, sizeof bytes - filled, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error(std::string("cannot make a session id: getrandom failed: ") + std::strerror(errno));
    }
    filled += static_cast<std::size_t>(n);
  }
  static constexpr char digits[] = "0123456789abcdef";
  std::string id;
  for (unsigned char b : bytes) {
    id += digits[b >> 4];
    id += digits[b & 0x0f];
  }
  return id;
}

class MemorySessionStore : public SessionStore {
 public:
  explicit MemorySessionStore(std::chrono::seconds idle_timeout) : idle_timeout_(idle_timeout) {}

  std::shared_ptr<SessionState> find(std::string_view id) override {
    std::lock_guard lock(mutex_);
    auto it = sessions_.find(std::string(id));
    if (it == sessions_.end()) return nullptr;
    auto now = Clock::now();
    if (now - it->second.last_used > idle_timeout_) {
      sessions_.erase(it);
      return nullptr;
    }
    it->second.last_used = now;
    return it->second.state;
  }

  std::shared_ptr<SessionState> create() override {
    std::lock_guard lock(mutex_);
    auto now = Clock::now();
    sweep_expired(now);
    for (;;) {
      auto id = random_session_id();
      if (sessions_.contains(id)) continue;
      auto state = std::make_shared<SessionState>(id);
      sessions_.emplace(id, Entry{state, now});
      return state;
    }
  }

  void erase(std::string_view id) override {
    std::lock_guard lock(mutex_);
    sessions_.erase(std::string(id));
  }

 private:
  struct Entry {
    std::shared_ptr<SessionState> state;
    Clock::time_point last_used;
  };

  // Visitors who never come back leave their sessions behind; drop them now
  // and then rather than on every request.
  void sweep_expired(Clock::time_point now) {
    if (now - last_sweep_ < std::chrono::minutes(1)) return;
    last_sweep_ = now;
    std::erase_if(sessions_, [&](const auto& entry) { return now - entry.second.last_used > idle_timeout_; });
  }

  std::chrono::seconds idle_timeout_;
  std::mutex mutex_;
  std::unordered_map<std::string, Entry> sessions_;
  Clock::time_point last_sweep_{};
};

}  // namespace

std::unique_ptr<SessionStore> make_memory_session_store(std::chrono::seconds idle_timeout) {
  return std::make_unique<MemorySessionStore>(idle_timeout);
}

}  // namespace lanteva::host
