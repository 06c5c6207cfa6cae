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

  // From now on the reads between two writes share one read transaction:
  // one snapshot, and the file's locks taken and let go once rather than
  // for every statement. A write, or a transaction, first ends the one
  // under way; the next read begins another.
  void read_together();
  // Ends the read transaction under way, and reads go alone again.
  void read_alone();
  // Inside BEGIN ... COMMIT of a write, not the shared read of read_together.
  bool in_write_transaction() const;

 private:
  // BEGIN IMMEDIATE: the write lock from the start, so two writers queue on
  // the busy handler instead of one failing when it upgrades a read lock.
  // Through the statement cache like any statement: parsed once, not for
  // every transaction.
  void begin() override { execute("BEGIN IMMEDIATE"); }
  void commit() override { execute("COMMIT"); }
  void roll_back() override { execute("ROLLBACK"); }
  Rows fetch(std::string_view sql, const Params& params) override;
  void end_shared_read();

  sqlite3* db_ = nullptr;
  SqliteStatementCache statements_;
  std::chrono::steady_clock::time_point lock_wait_start_;  // of the wait under way
  bool reads_together_ = false;
  bool in_shared_read_ = false;
};

}  // namespace lanteva::db
