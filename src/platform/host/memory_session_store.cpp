#include "platform/host/session.h"

#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <list>
#include <stdexcept>
#include <unordered_map>

namespace lanteva::host {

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

namespace {

using Clock = std::chrono::steady_clock;

// Sessions sit in two lists ordered by last use, the longest idle first:
// expiry and eviction take from the front, so no step walks the store.
class MemorySessionStore : public SessionStore {
 public:
  MemorySessionStore(std::chrono::seconds idle_timeout, std::size_t max_sessions, SteadyClock clock)
      : idle_timeout_(idle_timeout), max_sessions_(std::max<std::size_t>(1, max_sessions)), clock_(std::move(clock)) {}

  std::shared_ptr<SessionState> find(std::string_view id) override {
    std::lock_guard lock(mutex_);
    auto now = clock_();
    drop_some_expired(now);
    auto it = sessions_.find(std::string(id));
    if (it == sessions_.end()) return nullptr;
    if (now - it->second->last_used > idle_timeout_) {
      remove(it);
      return nullptr;
    }
    touch(it->second, now);
    return it->second->state;
  }

  std::shared_ptr<SessionState> create() override {
    std::lock_guard lock(mutex_);
    auto now = clock_();
    drop_some_expired(now);
    while (sessions_.size() >= max_sessions_) evict_one();
    for (;;) {
      auto id = random_session_id();
      if (sessions_.contains(id)) continue;
      auto state = std::make_shared<SessionState>(id);
      unsigned_.push_back({state, now});
      sessions_.emplace(id, std::prev(unsigned_.end()));
      return state;
    }
  }

  void erase(std::string_view id) override {
    std::lock_guard lock(mutex_);
    auto it = sessions_.find(std::string(id));
    if (it != sessions_.end()) remove(it);
  }

  std::size_t size() override {
    std::lock_guard lock(mutex_);
    return sessions_.size();
  }

  bool answers_from_memory() const override { return true; }

 private:
  struct Entry {
    std::shared_ptr<SessionState> state;
    Clock::time_point last_used;
    bool in_signed_in_list = false;
  };
  using Order = std::list<Entry>;
  using Index = std::unordered_map<std::string, Order::iterator>;

  Order& list_of(const Entry& entry) { return entry.in_signed_in_list ? signed_in_ : unsigned_; }

  // Moves the entry to the back of its list; a session signed in since its
  // last use changes lists here.
  void touch(Order::iterator entry, Clock::time_point now) {
    entry->last_used = now;
    Order& from = list_of(*entry);
    entry->in_signed_in_list = entry->state->signed_in();
    Order& to = list_of(*entry);
    to.splice(to.end(), from, entry);
  }

  void remove(Index::iterator it) {
    list_of(*it->second).erase(it->second);
    sessions_.erase(it);
  }

  // Each call drops a bounded number, so a burst of expiries costs the
  // requests that meet it a little each rather than one of them a lot.
  void drop_some_expired(Clock::time_point now) {
    for (Order* list : {&unsigned_, &signed_in_}) {
      for (int dropped = 0; dropped < 64 && !list->empty(); ++dropped) {
        if (now - list->front().last_used <= idle_timeout_) break;
        remove(sessions_.find(list->front().state->id()));
      }
    }
  }

  void evict_one() {
    // A session signed in to since its last use belongs with the signed-in.
    while (!unsigned_.empty() && unsigned_.front().state->signed_in()) {
      auto front = unsigned_.begin();
      front->in_signed_in_list = true;
      signed_in_.splice(signed_in_.end(), unsigned_, front);
    }
    Order& list = unsigned_.empty() ? signed_in_ : unsigned_;
    remove(sessions_.find(list.front().state->id()));
  }

  std::chrono::seconds idle_timeout_;
  std::size_t max_sessions_;
  SteadyClock clock_;
  std::mutex mutex_;
  Order unsigned_;
  Order signed_in_;
  Index sessions_;
};

}  // namespace

std::unique_ptr<SessionStore> make_memory_session_store(std::chrono::seconds idle_timeout, std::size_t max_sessions,
                                                        SteadyClock clock) {
  return std::make_unique<MemorySessionStore>(idle_timeout, max_sessions, std::move(clock));
}

}  // namespace lanteva::host
