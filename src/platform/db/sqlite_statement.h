// A prepared SQLite statement with its values bound, finalized when it goes.
#pragma once

#include "platform/db/database.h"
#include "platform/db/text_hash.h"

#include <sqlite3.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

namespace lanteva::db {

struct FinalizeStatement {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using SqliteStatement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// Prepares exactly one statement (a second one in the text is refused).
SqliteStatement prepare_one(sqlite3* db, std::string_view sql, unsigned flags);

// Binds params to the statement's "?" in order.
void bind_all(sqlite3* db, sqlite3_stmt* statement, std::string_view sql, const Params& params);

// The statements of one connection, prepared once and reused: parsing and
// planning cost more than running most of the short statements of a page.
// A statement handed out is reset and unbound when its handle goes, so no
// read stays open between statements. The cache goes with its connection.
class SqliteStatementCache {
 public:
  class Bound {
   public:
    Bound(Bound&& other) noexcept
        : statement_(other.statement_), in_use_(std::exchange(other.in_use_, nullptr)),
          owned_(std::move(other.owned_)) {}
    Bound& operator=(Bound&&) = delete;
    ~Bound();
    sqlite3_stmt* get() const { return statement_; }

   private:
    friend class SqliteStatementCache;
    Bound(sqlite3_stmt* statement, bool* in_use, SqliteStatement owned)
        : statement_(statement), in_use_(in_use), owned_(std::move(owned)) {}
    sqlite3_stmt* statement_;
    bool* in_use_;           // the cached entry's flag; null for a one-off
    SqliteStatement owned_;  // a one-off statement, finalized here
  };

  // Texts built with varying lists can be many; past this the idle ones go.
  static constexpr std::size_t most_kept = 256;

  Bound prepare_bound(sqlite3* db, std::string_view sql, const Params& params);
  // Finalizes every statement; the connection can close only after this.
  void clear() { entries_.clear(); }
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    SqliteStatement statement;
    std::unique_ptr<bool> in_use = std::make_unique<bool>(false);
  };
  std::unordered_map<std::string, Entry, TextHash, std::equal_to<>> entries_;
};

// Steps until the statement is done, collecting nothing.
void run_to_end(sqlite3* db, sqlite3_stmt* statement, std::string_view sql);

// The engine's last error with the statement it came from.
[[noreturn]] void throw_sqlite_error(sqlite3* db, std::string_view sql);

// Whether a result column is declared DATETIME, DATE or TIMESTAMP. The same
// for every row: asked once per statement.
bool is_date_column(sqlite3_stmt* statement, int column);

// A value of the current row: NULL as Null, whole numbers as Int32 (Double
// when too large), text of a date column (is_date_column) as a date.
Variant column_value(sqlite3_stmt* statement, int column, bool date_column);

}  // namespace lanteva::db
