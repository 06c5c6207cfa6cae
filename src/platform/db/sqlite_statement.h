// A prepared SQLite statement with its values bound, finalized when it goes.
#pragma once

#include "platform/db/database.h"

#include <sqlite3.h>

#include <memory>

namespace lanteva::db {

struct FinalizeStatement {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using SqliteStatement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// Prepares exactly one statement and binds params to its "?" in order.
SqliteStatement prepare_bound(sqlite3* db, std::string_view sql, const Params& params);

// Steps until the statement is done, collecting nothing.
void run_to_end(sqlite3* db, sqlite3_stmt* statement, std::string_view sql);

// The engine's last error with the statement it came from.
[[noreturn]] void throw_sqlite_error(sqlite3* db, std::string_view sql);

// A value of the current row: NULL as Null, whole numbers as Int32 (Double
// when too large), text of a DATETIME, DATE or TIMESTAMP column as a date.
Variant column_value(sqlite3_stmt* statement, int column);

}  // namespace lanteva::db
