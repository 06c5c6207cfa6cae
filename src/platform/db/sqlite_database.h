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

  // This thread's statements go to one connection whose reads share a read
  // transaction until the hold goes (reads_together.h).
  std::shared_ptr<void> hold_reads_together();

 protected:
  // The connection this thread holds for its reads, unless it is inside a
  // write transaction: what a transaction's body asks of the database
  // itself still runs on another connection, outside it.
  std::shared_ptr<Session> lease() override;

 private:
  ConnectionPool pool_;
};

}  // namespace lanteva::db
