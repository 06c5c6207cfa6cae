// A PostgreSQL server reached through a libpq URI, with pooled connections.
#pragma once

#include "platform/db/change_watch.h"
#include "platform/db/connection_pool.h"

#include <string>

namespace lanteva::db {

class PostgresDatabase final : public Database {
 public:
  // Connects once at once, so a wrong URI or a server that is down fails
  // here rather than on the first page.
  explicit PostgresDatabase(const std::string& uri);
  Engine engine() const override { return Engine::postgresql; }
  std::optional<std::uint64_t> change_stamp() const override { return changes_->current(); }

 protected:
  std::shared_ptr<Session> lease() override { return pool_.lease(); }

 private:
  std::shared_ptr<ChangeStamp> changes_;
  ConnectionPool pool_;
  PostgresChangeWatch watch_;
};

}  // namespace lanteva::db
