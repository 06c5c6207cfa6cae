#include "server/start_up.h"

#include "subsystems.h"
#include "platform/db/database.h"
#include "platform/db/schema.h"
#include "server/access_log.h"

namespace lanteva::server {

namespace {

// The connection string fit for a log line: a PostgreSQL URI may hold a
// password, so only its kind is told.
std::string loggable_connection(const std::string& connection_string) {
  if (connection_string.starts_with("sqlite:")) return connection_string;
  return "the PostgreSQL database of --db";
}

}  // namespace

std::shared_ptr<host::Application> start_application(const Configuration& c) {
  auto application = host::make_memory_application();
  application->set("connstr", Variant(c.db));
  application->set("strSQLServer", Variant(c.sql_server));
  application->set("strSQLUser", Variant(c.sql_user));
  application->set("strSQLPassword", Variant(c.sql_password));
  application->set("strSQLDataBase", Variant(c.sql_database));
  return application;
}

void migrate_database(const std::string& connection_string) {
  auto database = db::Database::open(connection_string);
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
