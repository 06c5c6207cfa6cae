// A database with every table of the program, migrated once per test run
// and copied for each test: migrating takes far longer than copying. The
// template is named by a digest of the schema steps, so one of an older
// schema is never used, and the first test process to need it builds it
// under a lock while the others wait.
#pragma once

#include <filesystem>
#include <string>

namespace lanteva::test_support {

// A migrated SQLite file beside the test program, to be copied.
const std::filesystem::path& sqlite_schema_template();

// The name of a migrated database on the PostgreSQL server of server_uri,
// for CREATE DATABASE ... TEMPLATE.
const std::string& postgres_schema_template(const std::string& server_uri);

// server_uri with its database name replaced.
std::string with_database_name(const std::string& server_uri, const std::string& name);

}  // namespace lanteva::test_support
