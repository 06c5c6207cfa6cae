#include "support/test_databases.h"

#include "subsystems.h"
#include "platform/db/schema.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <random>

namespace lanteva::test_support {
namespace {

// Unique across the test processes that ctest runs side by side.
std::string unique_name(const char* prefix) {
  static std::atomic<int> counter{0};
  static const unsigned salt = std::random_device{}();
  return std::string(prefix) + std::to_string(::getpid()) + "_" + std::to_string(counter++) + "_" +
         std::to_string(salt % 100000);
}

std::string with_search_path(const std::string& uri, const std::string& schema) {
  const char separator = uri.find('?') == std::string::npos ? '?' : '&';
  return uri + separator + "options=-csearch_path%3D" + schema;
}

}  // namespace

std::vector<TestEngine> test_engines() { return {TestEngine::sqlite, TestEngine::postgresql}; }

std::string engine_test_name(const ::testing::TestParamInfo<TestEngine>& info) {
  return info.param == TestEngine::sqlite ? "sqlite" : "postgresql";
}

void PrintTo(TestEngine engine, std::ostream* out) {
  *out << (engine == TestEngine::sqlite ? "sqlite" : "postgresql");
}

std::string postgres_test_uri() {
  const char* uri = std::getenv("LANTEVA_TEST_PG");
  return uri ? uri : "";
}

std::unique_ptr<ScratchDatabase> ScratchDatabase::create(TestEngine engine) {
  if (engine == TestEngine::sqlite) {
    const auto folder = std::filesystem::temp_directory_path() / unique_name("lanteva_db_");
    return std::unique_ptr<ScratchDatabase>(
        new ScratchDatabase(engine, "sqlite:" + (folder / "test.db").string(), folder.string()));
  }
  const std::string server = postgres_test_uri();
  if (server.empty()) return nullptr;
  const std::string schema = unique_name("lanteva_test_");
  db::Database::open(server)->execute("CREATE SCHEMA " + schema);
  return std::unique_ptr<ScratchDatabase>(
      new ScratchDatabase(engine, with_search_path(server, schema), schema));
}

ScratchDatabase::ScratchDatabase(TestEngine engine, std::string connection_string, std::string removal)
    : engine_(engine),
      connection_string_(std::move(connection_string)),
      removal_(std::move(removal)),
      database_(db::Database::open(connection_string_)) {}

ScratchDatabase::~ScratchDatabase() {
  database_.reset();
  db::Database::close(connection_string_);
  if (engine_ == TestEngine::sqlite) {
    std::error_code ignored;
    std::filesystem::remove_all(removal_, ignored);
    return;
  }
  try {
    db::Database::open(postgres_test_uri())->execute("DROP SCHEMA " + removal_ + " CASCADE");
  } catch (const db::DbError& error) {
    ADD_FAILURE() << "could not drop the test schema " << removal_ << ": " << error.what();
  }
}

void EngineTest::SetUp() {
  scratch_ = ScratchDatabase::create(GetParam());
  if (!scratch_) GTEST_SKIP() << "PostgreSQL tests skipped: set LANTEVA_TEST_PG";
}

void MigratedEngineTest::SetUp() {
  EngineTest::SetUp();
  if (IsSkipped()) return;
  db::migrate(db(), all_schema_steps());
}

}  // namespace lanteva::test_support
