// The embedded database: one file, many pooled connections to it.
#pragma once

#include "platform/db/connection_pool.h"

#include <string>

namespace lanteva::db {

class SqliteDatabase final : public Database {
 public:
  // Creates the file's folder when missing and opens a first connection, so
  // a path that cannot be used fails here rather than on the first page.
  explicit SqliteDatabase(const std::string& path);
  Engine engine() const override { return Engine::sqlite; }

 protected:
  std::shared_ptr<Session> lease() override { return pool_.lease(); }

 private:
  ConnectionPool pool_;
};

}  // namespace lanteva::db
