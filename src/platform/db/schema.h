// Versioned schema: each subsystem folder lists the steps that create and
// extend its tables, for both engines; migrate applies the steps not yet
// recorded in the table schema_steps, in order, each in its own transaction.
#pragma once

#include "platform/db/database.h"

#include <string>
#include <vector>

namespace lanteva::db {

struct SchemaStep {
  std::string id;            // unique and never changed once released, e.g. "settings.1"
  std::string sqlite_sql;    // one or more statements separated by ";"
  std::string postgres_sql;
};

// Returns the ids of the steps applied now.
std::vector<std::string> migrate(Database& database, const std::vector<SchemaStep>& steps);

}  // namespace lanteva::db
