#include "platform/db/sqlite_database.h"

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

}  // namespace

SqliteDatabase::SqliteDatabase(const std::string& path)
    : pool_([path] { return std::make_unique<SqliteSession>(path); }) {
  if (path.empty()) throw DbError("SQLite: the connection string names no file; write sqlite:PATH");
  create_folder_of(path);
  pool_.lease();
}

}  // namespace lanteva::db
