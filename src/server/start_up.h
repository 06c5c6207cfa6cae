// What every command does before its work: the site-wide values the pages
// read, and the schema brought up to date.
#pragma once

#include "platform/host/application.h"
#include "platform/host/session.h"
#include "server/configuration.h"

#include <memory>
#include <string>

namespace lanteva::server {

// "connstr" and the four start-up settings "strSQLServer" .. "strSQLDataBase",
// in memory or, with session-store "database", in the database (which needs
// the schema and a PostgreSQL --db).
std::shared_ptr<host::Application> start_application(const Configuration& configuration);

// The session store the settings name: in memory, or in the database.
std::shared_ptr<host::SessionStore> start_session_store(const Configuration& configuration);

// Applies the schema steps not yet applied; logs what it did.
void migrate_database(const std::string& connection_string);

}  // namespace lanteva::server
