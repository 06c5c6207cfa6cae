/*
 * Gives each test its own database and removes it afterwards. A fixture's parameter picks the
 * engine: SQLite gets a file in a new folder, PostgreSQL a database from take_postgres_database.
 * Both reach one constructor, which opens the connection string and keeps what the destructor must
 * delete.
 */
#include "support/test_databases.h"

#include "support/postgres_databases.h"
#include "support/schema_template.h"
#include "support/temporary_folder.h"

#include <cstdlib>
#include <filesystem>

namespace lanteva::test_support {

std::vector<TestEngine> test_engines() { return {TestEngine::sqlite, TestEngine::postgresql}; }

std::string engine_test_name(const ::testing::TestParamInfo<TestEngine>& info) {
  return info.param == TestEngine::sqlite ? "sqlite" : "postgresql";
}

void PrintTo(TestEngine engine, std::ostream* out) {
  *out << (engine == TestEngine::sqlite ? "sqlite" : "postgresql");
}

std::string postgres_test_uri() {
  const char* uri = std::getenv("LANTEVA_TEST_PG");
  // A variable set to nothing counts as unset.
  return uri ? uri : "";
}

std::unique_ptr<ScratchDatabase> ScratchDatabase::create(TestEngine engine, Tables tables) {
  if (engine == TestEngine::sqlite) {
    const auto folder = std::filesystem::temp_directory_path() / unique_name("lanteva_db_");
    const auto file = folder / "test.db";
    std::filesystem::create_directories(folder);
    if (tables == Tables::every_table) std::filesystem::copy_file(sqlite_schema_template(), file);
    // The constructor is private, so make_unique cannot call it.
    return std::unique_ptr<ScratchDatabase>(new ScratchDatabase(engine, "sqlite:" + file.string(), folder.string()));
  }
  if (postgres_test_uri().empty()) return nullptr;
  const PostgresDatabase made = take_postgres_database(tables);  // holds the pool open meanwhile
  return std::unique_ptr<ScratchDatabase>(new ScratchDatabase(engine, made.connection_string, made.name));
}

// Members initialise in declaration order, so database_ must stay declared after
// connection_string_: it opens the member, the parameter being already moved from.
ScratchDatabase::ScratchDatabase(TestEngine engine, std::string connection_string, std::string removal)
    : engine_(engine),
      connection_string_(std::move(connection_string)),
      removal_(std::move(removal)),
      database_(db::Database::open(connection_string_)) {}

ScratchDatabase::~ScratchDatabase() {
  // Our own handle goes first, then the pool, and only then the files or the database beneath
  // them.
  database_.reset();
  db::Database::close(connection_string_);
  if (engine_ == TestEngine::sqlite) {
    std::error_code ignored;
    std::filesystem::remove_all(removal_, ignored);
    return;
  }
  drop_postgres_database(removal_);
}

void EngineTest::use_fresh_database(Tables tables) {
  scratch_ = ScratchDatabase::create(GetParam(), tables);
  // The skip returns from this function only; a SetUp that continues after it must not call db(),
  // as scratch_ is null.
  if (!scratch_) GTEST_SKIP() << "PostgreSQL tests skipped: set LANTEVA_TEST_PG";
}

}  // namespace lanteva::test_support
