#include "platform/db/sqlite_log_room.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace lanteva::db {
namespace {

constexpr std::int64_t log_header_bytes = 32;
constexpr std::int64_t frame_header_bytes = 24;

std::int64_t pragma_value(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  std::int64_t value = 0;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW) {
    value = sqlite3_column_int64(statement, 0);
  }
  sqlite3_finalize(statement);
  return value;
}

// The log's size, or -1 when it is not there yet.
std::int64_t size_of(const char* path) {
  struct stat status {};
  return ::stat(path, &status) == 0 ? static_cast<std::int64_t>(status.st_size) : -1;
}

void append_zeros(const char* path, std::int64_t from, std::int64_t to) {
  const int file = ::open(path, O_WRONLY | O_CLOEXEC);
  if (file < 0) return;
  const std::vector<char> zeros(std::size_t{1} << 18);
  for (std::int64_t at = from; at < to;) {
    const auto piece = static_cast<std::size_t>(std::min<std::int64_t>(to - at, std::ssize(zeros)));
    const ssize_t written = ::pwrite(file, zeros.data(), piece, at);
    if (written <= 0) break;
    at += written;
  }
  // Once, so that no later commit pays for the new size.
  ::fdatasync(file);
  ::close(file);
}

}  // namespace

void make_room_in_log(sqlite3* db) {
  const char* database = sqlite3_db_filename(db, "main");
  if (database == nullptr || *database == '\0') return;  // in memory: no log
  const char* log = sqlite3_filename_wal(database);
  const std::int64_t frames = pragma_value(db, "PRAGMA wal_autocheckpoint");
  const std::int64_t page_bytes = pragma_value(db, "PRAGMA page_size");
  if (frames <= 0 || page_bytes <= 0) return;
  const std::int64_t room = log_header_bytes + frames * (frame_header_bytes + page_bytes);
  if (size_of(log) >= room) return;
  if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return;
  // The log exists once a transaction has begun; its size is read again
  // under the lock, since another connection may have grown it meanwhile.
  if (const std::int64_t size = size_of(log); size >= 0 && size < room) append_zeros(log, size, room);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

}  // namespace lanteva::db
