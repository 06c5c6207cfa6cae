/*
 * Runs statements against one SQLite connection: text is prepared or found in the cache, values
 * are bound in order, the statement is stepped, and columns come back as Variants. A Bound from
 * prepare_bound holds its cached statement through a shared in-use flag and gives it back, reset,
 * when it is destroyed. Because Bounds point into the cache's entries, they must go before the
 * cache is cleared or the connection closed. A failure SQLite reports while preparing, binding or
 * stepping is raised as DbError with the statement's text.
 */
#include "platform/db/sqlite_statement.h"

#include "platform/db/numbered_placeholders.h"
#include "platform/db/stored_values.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace lanteva::db {
namespace {

std::string statement_text(std::string_view sql) { return "; statement: " + std::string(sql); }

// Indexes count from 1. Empty and Null are both stored as NULL, and a Boolean as 1 or 0.
void bind(sqlite3* db, sqlite3_stmt* statement, int index, const Variant& value, std::string_view sql) {
  int rc = SQLITE_OK;
  switch (value.type()) {
    case Variant::Type::Empty:
    case Variant::Type::Null: rc = sqlite3_bind_null(statement, index); break;
    case Variant::Type::Boolean: rc = sqlite3_bind_int(statement, index, value.as_bool() ? 1 : 0); break;
    case Variant::Type::Int16: rc = sqlite3_bind_int(statement, index, value.as_int16()); break;
    case Variant::Type::Int32: rc = sqlite3_bind_int(statement, index, value.as_int32()); break;
    case Variant::Type::Double: rc = sqlite3_bind_double(statement, index, value.as_double()); break;
    case Variant::Type::String: {
      const std::string& text = value.as_string();
      rc = sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
      break;
    }
    case Variant::Type::Date: {
      const std::string text = value.as_date().iso_text();
      // SQLITE_TRANSIENT makes SQLite copy the bytes during the call; the text is a local that is
      // gone before the statement is stepped.
      rc = sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
      break;
    }
    case Variant::Type::Object:
    case Variant::Type::Array:
      throw DbError("value " + std::to_string(index) +
                    " is an object or array, which no column can store; pass a plain value" +
                    statement_text(sql));
  }
  if (rc != SQLITE_OK) throw_sqlite_error(db, sql);
}

std::string_view column_text(sqlite3_stmt* statement, int column) {
  // The text is asked for before its size: this call may convert the value, and the byte count
  // must be that of the converted text. The view holds only until the next step, reset or
  // conversion.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return {text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))};
}

}  // namespace

// sqlite3_errmsg describes the connection's latest call, so call this before anything else uses
// the connection.
[[noreturn]] void throw_sqlite_error(sqlite3* db, std::string_view sql) {
  throw DbError("SQLite: " + std::string(sqlite3_errmsg(db)) + statement_text(sql));
}

SqliteStatement prepare_one(sqlite3* db, std::string_view written, unsigned flags) {
  // A statement that names a value again numbers every placeholder, as
  // SQLite would number a plain "?" after the highest it has met so far.
  const NumberedSql numbered = numbered_placeholders(written, '?');
  const std::string_view sql = numbered.named > 0 ? std::string_view(numbered.text) : written;
  sqlite3_stmt* raw = nullptr;
  const char* tail = nullptr;
  if (sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), flags, &raw, &tail) != SQLITE_OK) {
    throw_sqlite_error(db, sql);
  }
  SqliteStatement statement(raw);
  // Blank text or a lone comment prepares without error but gives no statement.
  if (!statement) throw DbError("SQLite: no statement to run" + statement_text(sql));

  // A second statement would be silently skipped; refuse it instead.
  const auto rest_size = static_cast<int>(sql.data() + sql.size() - tail);
  if (rest_size > 0) {
    sqlite3_stmt* rest = nullptr;
    // Preparing the rest tells harmless text from a statement: after "SELECT 1; " it yields
    // nothing and passes, after "SELECT 1; SELECT 2" it yields a statement and is refused. A rest
    // that does not parse is refused too.
    const int rc = sqlite3_prepare_v2(db, tail, rest_size, &rest, nullptr);
    if (rest) sqlite3_finalize(rest);
    if (rc != SQLITE_OK || rest) {
      throw DbError("SQLite: one statement at a time; use execute_script for several" +
                    statement_text(sql));
    }
  }
  return statement;
}

void bind_all(sqlite3* db, sqlite3_stmt* statement, std::string_view sql, const Params& params) {
  const int placeholders = sqlite3_bind_parameter_count(statement);
  // SQLite would read a placeholder left unbound as NULL, so a short list has to fail here. The
  // count is the highest placeholder number: "a = ?1 OR b = ?1" takes one value.
  if (placeholders != static_cast<int>(params.size())) {
    throw DbError("SQLite: the statement has " + std::to_string(placeholders) + " placeholders but " +
                  std::to_string(params.size()) + " values were given" + statement_text(sql));
  }
  for (std::size_t i = 0; i < params.size(); ++i) {
    bind(db, statement, static_cast<int>(i + 1), params[i], sql);
  }
}

SqliteStatementCache::Bound::~Bound() {
  if (in_use_ == nullptr) return;
  // Until it is reset, a statement stopped midway keeps its read open. Clearing the bindings then
  // drops the copied values.
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
  *in_use_ = false;
}

SqliteStatementCache::Bound SqliteStatementCache::prepare_bound(sqlite3* db, std::string_view sql,
                                                                const Params& params) {
  auto found = entries_.find(sql);
  if (found != entries_.end() && *found->second.in_use) {
    // The same text still running on this connection: a one-off beside it.
    SqliteStatement own = prepare_one(db, sql, 0);
    bind_all(db, own.get(), sql, params);
    // Taken before the move, which leaves own empty.
    sqlite3_stmt* raw = own.get();
    return Bound(raw, nullptr, std::move(own));
  }
  if (found == entries_.end()) {
    SqliteStatement prepared = prepare_one(db, sql, SQLITE_PREPARE_PERSISTENT);
    // A full cache drops its idle entries together; those in use stay, since a Bound still points
    // at them, so the size can pass most_kept.
    if (entries_.size() >= most_kept) std::erase_if(entries_, [](const auto& e) { return !*e.second.in_use; });
    found = entries_.emplace(std::string(sql), Entry{std::move(prepared)}).first;
  }
  Entry& entry = found->second;
  *entry.in_use = true;
  Bound bound(entry.statement.get(), entry.in_use.get(), nullptr);
  bind_all(db, bound.get(), sql, params);  // a failure here resets through bound
  return bound;
}

void run_to_end(sqlite3* db, sqlite3_stmt* statement, std::string_view sql) {
  int rc;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE) throw_sqlite_error(db, sql);
}

bool is_date_column(sqlite3_stmt* statement, int column) {
  const char* declared = sqlite3_column_decltype(statement, column);
  if (declared == nullptr) return false;
  std::string type(declared);
  // For "timestamp (3)" this leaves "timestamp ", and the trailing space is trimmed below. Without
  // a parenthesis the whole type stays.
  type = type.substr(0, type.find('('));
  std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::toupper(c); });
  while (!type.empty() && type.back() == ' ') type.pop_back();
  return type == "DATETIME" || type == "DATE" || type == "TIMESTAMP";
}

Variant column_value(sqlite3_stmt* statement, int column, bool date_column) {
  // SQLite types each value, not the column, so a number in a date column comes back as a number.
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL: return Variant::null();
    case SQLITE_INTEGER: return whole_number_value(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT: return Variant(sqlite3_column_double(statement, column));
    case SQLITE_TEXT: {
      const std::string_view text = column_text(statement, column);
      if (date_column) return date_or_text(text);
      return Variant(text);
    }
    default: {
      const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
      // A blob of zero length comes back as a null pointer.
      if (bytes == nullptr) return Variant(std::string());
      return Variant(std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))));
    }
  }
}

}  // namespace lanteva::db
