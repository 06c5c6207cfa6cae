// Fresh PostgreSQL databases for the tests of one process, made and
// dropped by a thread of their own: while a test runs, the database of the
// next one is already being copied from its template, and the last one's
// drop goes on beside it. The tests of a group run in one process one after
// another, so most of them find theirs waiting.
#pragma once

#include "support/test_databases.h"

#include <memory>
#include <string>

namespace lanteva::test_support {

struct PostgresDatabase {
  std::string name;
  std::string connection_string;
  std::shared_ptr<db::Database> database;  // opened, one connection made
};

// A new database on the tests' server, empty or with every table.
PostgresDatabase take_postgres_database(Tables tables);

// Drops the database later, on the pool's thread; the process waits for
// every drop before it ends.
void drop_postgres_database(std::string name);

}  // namespace lanteva::test_support
