// What every command does before its work: the site-wide values the pages
// read, and the schema brought up to date.
#pragma once

#include "platform/host/application.h"
#include "server/configuration.h"

#include <memory>
#include <string>

namespace lanteva::server {

// "connstr" and the four start-up settings "strSQLServer" .. "strSQLDataBase".
std::shared_ptr<host::Application> start_application(const Configuration& configuration);

// Applies the schema steps not yet applied; logs what it did.
void migrate_database(const std::string& connection_string);

}  // namespace lanteva::server
