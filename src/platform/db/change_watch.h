// Changes of the database, told without a round trip per request: a stamp
// that moves whenever a trigger announces a change (PostgreSQL's NOTIFY on
// change_channel), made by this process or another. What a caller keeps
// under a stamp holds while the stamp is unchanged.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace lanteva::db {

// Where the schema's triggers announce a change: pg_notify(change_channel, '').
inline constexpr std::string_view change_channel = "lanteva_changes";
inline std::string listen_statement() { return "LISTEN " + std::string(change_channel); }

// Stamps are drawn from one counter for the whole process, so no two
// databases, and no database before and after a change, show the same one.
class ChangeStamp {
 public:
  // None while nobody listens: a change would go unheard.
  std::optional<std::uint64_t> current() const;
  void now_listening();  // a new stamp: changes may have gone by unheard
  void changed();        // a new stamp, if listening
  void not_listening();

 private:
  std::atomic<std::uint64_t> stamp_{0};  // 0: not listening
};

// One LISTEN connection on a thread of its own, reconnecting when its
// connection is lost; the stamp has no value while it is not listening.
// Pooled connections listen too, so a change made through this process
// moves the stamp before its statement returns.
class PostgresChangeWatch {
 public:
  PostgresChangeWatch(std::string uri, std::shared_ptr<ChangeStamp> stamp);
  ~PostgresChangeWatch();
  PostgresChangeWatch(const PostgresChangeWatch&) = delete;
  PostgresChangeWatch& operator=(const PostgresChangeWatch&) = delete;

 private:
  void listen_until_stopped();
  // One connection's life; returns when it is lost or the watch stops.
  void listen_once();

  const std::string uri_;
  const std::shared_ptr<ChangeStamp> stamp_;
  std::atomic<bool> stopping_{false};
  int wake_[2] = {-1, -1};  // a pipe that ends the thread's wait
  std::thread thread_;
};

}  // namespace lanteva::db
