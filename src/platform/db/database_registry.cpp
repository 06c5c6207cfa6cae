// One pool per connection string for the whole process.
#include "platform/db/database.h"

#include "platform/db/postgres_database.h"
#include "platform/db/sqlite_database.h"

#include <map>
#include <mutex>

namespace lanteva::db {
namespace {

std::mutex registry_mutex;
std::map<std::string, std::shared_ptr<Database>, std::less<>> registry;

std::shared_ptr<Database> create(const std::string& connection_string) {
  constexpr std::string_view sqlite_prefix = "sqlite:";
  if (connection_string.starts_with(sqlite_prefix)) {
    return std::make_shared<SqliteDatabase>(connection_string.substr(sqlite_prefix.size()));
  }
  if (connection_string.starts_with("postgresql://") || connection_string.starts_with("postgres://")) {
    return std::make_shared<PostgresDatabase>(connection_string);
  }
  // The text itself is not repeated: it may carry a password.
  throw DbError(
      "the connection string is neither sqlite:PATH nor a PostgreSQL URI postgresql://...; "
      "set the application value \"connstr\" to one of these forms");
}

}  // namespace

std::shared_ptr<Database> Database::open(const std::string& connection_string) {
  std::lock_guard lock(registry_mutex);
  if (auto found = registry.find(connection_string); found != registry.end()) return found->second;
  // Opening under the lock makes two first callers share one pool.
  auto database = create(connection_string);
  registry.emplace(connection_string, database);
  return database;
}

void Database::close(const std::string& connection_string) {
  std::shared_ptr<Database> closing;
  {
    std::lock_guard lock(registry_mutex);
    if (auto found = registry.find(connection_string); found != registry.end()) {
      closing = std::move(found->second);
      registry.erase(found);
    }
  }
}

}  // namespace lanteva::db
