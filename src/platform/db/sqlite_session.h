// One SQLite connection: WAL journal so readers never wait for the writer,
// and a busy timeout so writers queue instead of failing at once.
#pragma once

#include "platform/db/connection_pool.h"
#include "platform/db/paged_query.h"

#include <string>

struct sqlite3;

namespace lanteva::db {

class SqliteSession final : public Connection {
 public:
  explicit SqliteSession(const std::string& path);
  ~SqliteSession() override;
  SqliteSession(const SqliteSession&) = delete;
  SqliteSession& operator=(const SqliteSession&) = delete;

  Engine engine() const override { return Engine::sqlite; }
  long execute(std::string_view sql, const Params& params = {}) override;
  long long insert(std::string_view sql, const Params& params, std::string_view id_column) override;
  RecordSet query(std::string_view sql, const Params& params = {}) override;
  RecordSet query_page(std::string_view select_sql, const Params& params, long page_size,
                       long page) override;
  void execute_script(std::string_view sql) override;
  bool reusable() const override;

 private:
  Rows fetch(std::string_view sql, const Params& params);

  sqlite3* db_ = nullptr;
};

}  // namespace lanteva::db
