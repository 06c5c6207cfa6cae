// Connections shared by many threads: a lease takes an idle connection or
// opens a new one, and hands it back when the lease goes. The pool grows as
// needed, so a thread never waits for another's lease (a transaction body
// that leases again cannot dead-lock); it keeps a few idle ones for reuse.
#pragma once

#include "platform/db/database.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace lanteva::db {

// A Session that knows whether it can serve the next lease.
class Connection : public Session {
 public:
  // False once broken or left inside a transaction: the pool closes it.
  virtual bool reusable() const = 0;
};

class ConnectionPool {
 public:
  using Open = std::function<std::unique_ptr<Connection>()>;
  static constexpr std::size_t kept_idle = 16;

  explicit ConnectionPool(Open open);
  std::shared_ptr<Session> lease();

 private:
  struct Shared {
    std::mutex mutex;
    std::vector<std::unique_ptr<Connection>> idle;
  };
  Open open_;
  std::shared_ptr<Shared> shared_;  // outlives the pool while leases are out
};

}  // namespace lanteva::db
