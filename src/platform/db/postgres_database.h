// A PostgreSQL server reached through a libpq URI, with pooled connections.
#pragma once

#include "platform/db/connection_pool.h"

#include <string>

namespace lanteva::db {

class PostgresDatabase final : public Database {
 public:
  // Connects once at once, so a wrong URI or a server that is down fails
  // here rather than on the first page.
  explicit PostgresDatabase(const std::string& uri);
  Engine engine() const override { return Engine::postgresql; }

 protected:
  std::shared_ptr<Session> lease() override { return pool_.lease(); }

 private:
  ConnectionPool pool_;
};

}  // namespace lanteva::db
