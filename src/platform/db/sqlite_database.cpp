#include "platform/db/sqlite_database.h"

#include "platform/db/reads_together.h"
#include "platform/db/sqlite_session.h"

#include <filesystem>
#include <system_error>

namespace lanteva::db {
namespace {

void create_folder_of(const std::string& path) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (folder.empty()) return;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    throw DbError("SQLite: cannot create the folder \"" + folder.string() + "\" for the database: " +
                  error.message());
  }
}

// The connection this thread holds for its reads, and the database it is of.
struct HeldReads {
  const SqliteDatabase* database = nullptr;
  std::shared_ptr<Session> session;
};
thread_local HeldReads held_reads;

}  // namespace

SqliteDatabase::SqliteDatabase(const std::string& path)
    : pool_([path] { return std::make_unique<SqliteSession>(path); }) {
  if (path.empty()) throw DbError("SQLite: the connection string names no file; write sqlite:PATH");
  create_folder_of(path);
  pool_.lease();
}

std::shared_ptr<Session> SqliteDatabase::lease() {
  if (held_reads.database == this && !static_cast<SqliteSession&>(*held_reads.session).in_write_transaction()) {
    return held_reads.session;
  }
  return pool_.lease();
}

// One hold a thread: a second one while the first lives holds nothing.
std::shared_ptr<void> SqliteDatabase::hold_reads_together() {
  if (held_reads.database != nullptr) return nullptr;
  std::shared_ptr<Session> session = pool_.lease();
  static_cast<SqliteSession&>(*session).read_together();
  held_reads = {this, session};
  return std::shared_ptr<void>(session.get(), [session](void*) {
    held_reads = {};
    try {
      static_cast<SqliteSession&>(*session).read_alone();
    } catch (const DbError&) {
      // Left inside its transaction, the connection is not reused.
    }
  });
}

ReadsTogether::ReadsTogether(Database& database) {
  if (auto* sqlite = dynamic_cast<SqliteDatabase*>(&database)) held_ = sqlite->hold_reads_together();
}

void ReadsTogether::end() { held_.reset(); }

}  // namespace lanteva::db
