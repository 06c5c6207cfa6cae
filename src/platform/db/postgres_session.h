// One libpq connection, talking UTF-8 and ISO dates whatever the server's
// defaults are.
#pragma once

#include "platform/db/connection_pool.h"

#include <memory>
#include <string>

struct pg_conn;
struct pg_result;

namespace lanteva::db {

class PostgresSession final : public Connection {
 public:
  explicit PostgresSession(const std::string& uri);
  ~PostgresSession() override;
  PostgresSession(const PostgresSession&) = delete;
  PostgresSession& operator=(const PostgresSession&) = delete;

  Engine engine() const override { return Engine::postgresql; }
  long execute(std::string_view sql, const Params& params = {}) override;
  long long insert(std::string_view sql, const Params& params, std::string_view id_column) override;
  void execute_script(std::string_view sql) override;
  bool reusable() const override;

 private:
  struct ClearResult {
    void operator()(pg_result* result) const;
  };
  using Result = std::unique_ptr<pg_result, ClearResult>;

  // Runs one statement with its values; a failure raises DbError.
  Result run(std::string_view sql, const Params& params);
  Rows fetch(std::string_view sql, const Params& params) override;
  [[noreturn]] void fail(const pg_result* result, std::string_view sql) const;

  pg_conn* conn_ = nullptr;
};

}  // namespace lanteva::db
