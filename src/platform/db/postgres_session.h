// One libpq connection, talking UTF-8 and ISO dates whatever the server's
// defaults are.
#pragma once

#include "platform/db/change_watch.h"
#include "platform/db/connection_pool.h"
#include "platform/db/text_hash.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct pg_conn;
struct pg_result;

namespace lanteva::db {

class PostgresSession final : public Connection {
 public:
  // With a stamp, the connection listens on change_channel, and a change
  // announced to it (its own first of all) moves the stamp.
  explicit PostgresSession(const std::string& uri, std::shared_ptr<ChangeStamp> changes = nullptr);
  ~PostgresSession() override;
  PostgresSession(const PostgresSession&) = delete;
  PostgresSession& operator=(const PostgresSession&) = delete;

  Engine engine() const override { return Engine::postgresql; }
  long execute(std::string_view sql, const Params& params = {}) override;
  void execute_later(std::string_view sql, const Params& params = {}) override;
  long long insert(std::string_view sql, const Params& params, std::string_view id_column) override;
  void execute_script(std::string_view sql) override;
  bool reusable() const override;
  bool still_open() override;

 private:
  void begin() override;
  void commit() override;
  void roll_back() override;

  struct ClearResult {
    void operator()(pg_result* result) const;
  };
  using Result = std::unique_ptr<pg_result, ClearResult>;

  // A statement the server holds parsed and planned for this connection.
  struct Prepared {
    std::string name;
    int placeholders = 0;
  };
  // Past this many, the connection's statements are dropped and prepared anew.
  static constexpr std::size_t most_kept = 256;

  // One statement of a pipeline: prepared, with its values, or a command
  // without any (BEGIN, COMMIT, a SET).
  struct Step {
    std::string_view sql;
    const Params* params = nullptr;  // null: a command
  };
  // A write sent with the next statement (execute_later).
  struct Pending {
    std::string sql;
    Params params;
  };
  enum class Transaction { none, not_begun, begun };
  // How the server plans this connection's statements, as far as we know:
  // its own way, one plan for any values (the reads planned once), or not
  // known since a failure or a rollback undid a change of it.
  enum class Planning { own, generic, unknown };

  // A BEGIN or writes wait to go with the next statement.
  bool unsent() const { return transaction_ == Transaction::not_begun || !pending_.empty(); }
  // Runs one statement with its values; a failure raises DbError.
  Result run(std::string_view sql, const Params& params);
  // The same, once: its result, failed or not. It goes alone where
  // nothing waits to be sent and the server plans its own way.
  Result run_once(std::string_view sql, const Params& params);
  // Runs a command text at once, whatever waits to be sent.
  void run_text(std::string_view sql);
  // In one round trip: the BEGIN and the writes still to send, then the
  // steps. Raises the failure of one sent ahead; returns each step's
  // result, failed or not.
  std::vector<Result> pipeline(const std::vector<Step>& steps);
  // The pipeline's exchange itself, which leaves the planning to its caller.
  std::vector<Result> exchange(const std::vector<Step>& steps);
  void send_step(const Step& step);
  // Adds to steps the SET or RESET that makes the server plan a statement
  // with these values as wanted, where it does not already. One without
  // values has a single plan whatever the setting: it changes nothing.
  void plan_as(Planning wanted, const Params& params, std::vector<Step>& steps);
  // Empties the connection's statements when `coming` more would pass
  // most_kept, where no transaction holds them.
  void make_room(std::size_t coming);
  // The server-side statement of a text, prepared on first use.
  const Prepared& prepared(std::string_view sql);
  // The same, refusing values that do not match its placeholders.
  const Prepared& prepared_for(std::string_view sql, const Params& params);
  void forget(const std::string& sql);
  Rows fetch(std::string_view sql, const Params& params) override;
  // In one pipeline: one round trip for all. A read that fails is read
  // again alone, so it fails (or is prepared anew) as fetch would.
  std::vector<Rows> fetch_together(const std::vector<Statement>& reads) override;
  // Notifications arrive with results; each moves the stamp.
  void take_notifications();
  [[noreturn]] void fail(const pg_result* result, std::string_view sql) const;

  pg_conn* conn_ = nullptr;
  std::shared_ptr<ChangeStamp> changes_;
  std::unordered_map<std::string, Prepared, TextHash, std::equal_to<>> prepared_;
  long long statements_named_ = 0;
  Transaction transaction_ = Transaction::none;
  Planning planning_ = Planning::own;
  std::vector<Pending> pending_;
};

}  // namespace lanteva::db
