#include "platform/db/sqlite_session.h"

#include "platform/db/sqlite_log_room.h"
#include "platform/db/sqlite_statement.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

namespace lanteva::db {
namespace {

// Writers queue for SQLite's one write lock; under a burst of money writes
// a short wait would turn a slow answer into a failed one.
constexpr auto longest_wait_for_the_lock = std::chrono::seconds(15);

// Asks again soon after the lock is let go: SQLite's own busy timeout
// sleeps ever longer, up to 100 ms a try, so a writer in a queue could wait
// that long after the one before it finished. Here a try waits 50 us,
// doubling to at most 800 us.
int wait_for_the_lock(void* episode_start, int tries) {
  auto& start = *static_cast<std::chrono::steady_clock::time_point*>(episode_start);
  const auto now = std::chrono::steady_clock::now();
  if (tries == 0) start = now;
  if (now - start >= longest_wait_for_the_lock) return 0;
  std::this_thread::sleep_for(std::chrono::microseconds(50 << std::min(tries, 4)));
  return 1;
}

// SQLite's memory statistics take one process-wide mutex on every
// allocation, which every connection of every thread then waits for; they
// can only be turned off before the library starts.
void without_memory_statistics() {
  static std::once_flag once;
  std::call_once(once, [] {
    // SQLITE_MISUSE: someone started the library first; it still works.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  });
}

// PostgreSQL's "C" collation under its own name, so one statement text
// serves both engines: the order of the UTF-8 bytes, as SQLite's BINARY.
int byte_order(void*, int left_size, const void* left, int right_size, const void* right) {
  const int common = std::min(left_size, right_size);
  const int order = common == 0 ? 0 : std::memcmp(left, right, static_cast<std::size_t>(common));
  return order != 0 ? order : left_size - right_size;
}

}  // namespace

SqliteSession::SqliteSession(const std::string& path) {
  without_memory_statistics();
  // The pool gives a connection to one thread at a time, so SQLite's own
  // per-connection mutex is not needed.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    throw DbError("SQLite: cannot open the database file \"" + path + "\": " + message +
                  "; check that the path names a file in a writable folder");
  }
  sqlite3_busy_handler(db_, wait_for_the_lock, &lock_wait_start_);
  try {
    if (sqlite3_create_collation_v2(db_, "C", SQLITE_UTF8, nullptr, byte_order, nullptr) != SQLITE_OK) {
      throw DbError("SQLite: cannot add the collation \"C\": " + std::string(sqlite3_errmsg(db_)));
    }
    execute_script("PRAGMA journal_mode=WAL");
    make_room_in_log(db_);
  } catch (...) {
    sqlite3_close(db_);
    throw;
  }
}

SqliteSession::~SqliteSession() {
  statements_.clear();  // a connection with live statements does not close
  sqlite3_close(db_);
}

long SqliteSession::execute(std::string_view sql, const Params& params) {
  end_shared_read();
  const SqliteStatementCache::Bound statement = statements_.prepare_bound(db_, sql, params);
  const sqlite3_int64 changed_before = sqlite3_total_changes64(db_);
  run_to_end(db_, statement.get(), sql);
  // sqlite3_changes still holds the count of the last INSERT, UPDATE or
  // DELETE after a statement that changes no rows (a CREATE, a SELECT).
  return sqlite3_total_changes64(db_) == changed_before ? 0 : sqlite3_changes(db_);
}

long long SqliteSession::insert(std::string_view sql, const Params& params, std::string_view) {
  end_shared_read();
  const SqliteStatementCache::Bound statement = statements_.prepare_bound(db_, sql, params);
  run_to_end(db_, statement.get(), sql);
  return sqlite3_last_insert_rowid(db_);
}

void SqliteSession::execute_script(std::string_view sql) {
  end_shared_read();
  const std::string text(sql);
  char* message = nullptr;
  if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    const std::string reason = message ? message : sqlite3_errmsg(db_);
    sqlite3_free(message);
    throw DbError("SQLite: " + reason + "; statement: " + text);
  }
}

bool SqliteSession::reusable() const { return sqlite3_get_autocommit(db_) != 0; }

void SqliteSession::read_together() { reads_together_ = true; }

void SqliteSession::read_alone() {
  reads_together_ = false;
  end_shared_read();
}

bool SqliteSession::in_write_transaction() const { return sqlite3_get_autocommit(db_) == 0 && !in_shared_read_; }

// A write never runs inside a read transaction: upgrading a snapshot that
// another connection's commit made old fails at once instead of waiting.
void SqliteSession::end_shared_read() {
  if (!in_shared_read_) return;
  in_shared_read_ = false;
  const SqliteStatementCache::Bound commit = statements_.prepare_bound(db_, "COMMIT", {});
  run_to_end(db_, commit.get(), "COMMIT");
}

Rows SqliteSession::fetch(std::string_view sql, const Params& params) {
  const SqliteStatementCache::Bound statement = statements_.prepare_bound(db_, sql, params);
  // A statement that writes and returns rows (UPDATE ... RETURNING) is a
  // write like any other.
  if (sqlite3_stmt_readonly(statement.get()) == 0) {
    end_shared_read();
  } else if (reads_together_ && sqlite3_get_autocommit(db_) != 0) {
    const SqliteStatementCache::Bound begin = statements_.prepare_bound(db_, "BEGIN", {});
    run_to_end(db_, begin.get(), "BEGIN");
    in_shared_read_ = true;
  }
  // Columns are read after the first step: a held statement is prepared
  // again there when the schema changed, and may then have other columns.
  int rc = sqlite3_step(statement.get());
  Rows rows;
  const int columns = sqlite3_column_count(statement.get());
  std::vector<bool> date_columns;
  for (int c = 0; c < columns; ++c) {
    rows.columns.emplace_back(sqlite3_column_name(statement.get(), c));
    date_columns.push_back(is_date_column(statement.get(), c));
  }
  for (; rc == SQLITE_ROW; rc = sqlite3_step(statement.get())) {
    std::vector<Variant> row;
    row.reserve(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c) row.push_back(column_value(statement.get(), c, date_columns[c]));
    rows.values.push_back(std::move(row));
  }
  if (rc != SQLITE_DONE) throw_sqlite_error(db_, sql);
  return rows;
}

}  // namespace lanteva::db
