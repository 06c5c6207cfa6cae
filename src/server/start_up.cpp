/*
 * Builds what a server process starts with from its configuration: the application values, the
 * session store and an up-to-date schema. Both stores pass through one test of the settings, so
 * they land together, either in memory or in the same PostgreSQL database. The database-backed
 * kinds rely on the schema, so the migration has to run before they are used.
 */
#include "server/start_up.h"

#include "subsystems.h"
#include "platform/db/database.h"
#include "platform/db/schema.h"
#include "platform/host/database_stores.h"
#include "server/access_log.h"

#include <stdexcept>

namespace lanteva::server {

namespace {

// The connection string fit for a log line: a PostgreSQL URI may hold a
// password, so only its kind is told.
std::string loggable_connection(const std::string& connection_string) {
  if (connection_string.starts_with("sqlite:")) return connection_string;
  return "the PostgreSQL database of --db";
}

// Any session_store other than exactly "database" means memory, and c.db is then not checked here.
// With "database", an sqlite: string throws std::invalid_argument instead of quietly falling back
// to memory.
bool shared_stores(const Configuration& c) {
  if (c.session_store != "database") return false;
  if (!c.db.starts_with("postgresql://") && !c.db.starts_with("postgres://")) {
    throw std::invalid_argument(
        "--session-store database keeps sessions for several server processes in one PostgreSQL database; "
        "--db must be a postgresql:// URI");
  }
  return true;
}

}  // namespace

std::shared_ptr<host::Application> start_application(const Configuration& c) {
  auto application = shared_stores(c) ? host::make_database_application(c.db) : host::make_memory_application();
  application->set("connstr", Variant(c.db));
  application->set("strSQLServer", Variant(c.sql_server));
  application->set("strSQLUser", Variant(c.sql_user));
  application->set("strSQLPassword", Variant(c.sql_password));
  application->set("strSQLDataBase", Variant(c.sql_database));
  return application;
}

std::shared_ptr<host::SessionStore> start_session_store(const Configuration& c) {
  // Minutes convert to seconds without loss: 20 minutes become 1200 seconds.
  const std::chrono::seconds timeout = std::chrono::minutes(c.session_timeout_minutes);
  if (shared_stores(c)) {
    host::DatabaseSessionOptions options;
    options.idle_timeout = timeout;
    options.max_sessions = c.max_sessions;
    return std::make_shared<host::DatabaseSessionStore>(c.db, std::move(options));
  }
  return host::make_memory_session_store(timeout, c.max_sessions);
}

void migrate_database(const std::string& connection_string) {
  auto database = db::Database::open(connection_string);
  // Holds the ids of the steps this call applied, so a second run finds it empty and logs "up to
  // date".
  auto applied = db::migrate(*database, all_schema_steps());
  std::string line = "schema of " + loggable_connection(connection_string) + ": ";
  if (applied.empty()) {
    line += "up to date";
  } else {
    line += "applied";
    for (const auto& id : applied) line += " " + id;
  }
  log_line(line);
  flush_log();  // before whatever the command writes next
}

}  // namespace lanteva::server
