// One SQLite connection: WAL journal so readers never wait for the writer,
// and a busy timeout so writers queue instead of failing at once.
#pragma once

#include "platform/db/connection_pool.h"
#include "platform/db/sqlite_statement.h"

#include <chrono>
#include <string>

namespace lanteva::db {

class SqliteSession final : public Connection {
 public:
  explicit SqliteSession(const std::string& path);
  ~SqliteSession() override;
  SqliteSession(const SqliteSession&) = delete;
  SqliteSession& operator=(const SqliteSession&) = delete;

  Engine engine() const override { return Engine::sqlite; }
  long execute(std::string_view sql, const Params& params = {}) override;
  void execute_later(std::string_view sql, const Params& params = {}) override { execute(sql, params); }
  long long insert(std::string_view sql, const Params& params, std::string_view id_column) override;
  void execute_script(std::string_view sql) override;
  bool reusable() const override;

 private:
  // BEGIN IMMEDIATE: the write lock from the start, so two writers queue on
  // the busy handler instead of one failing when it upgrades a read lock.
  void begin() override { execute_script("BEGIN IMMEDIATE"); }
  void commit() override { execute_script("COMMIT"); }
  void roll_back() override { execute_script("ROLLBACK"); }
  Rows fetch(std::string_view sql, const Params& params) override;

  sqlite3* db_ = nullptr;
  SqliteStatementCache statements_;
  std::chrono::steady_clock::time_point lock_wait_start_;  // of the wait under way
};

}  // namespace lanteva::db
