// The databases tests run on: a SQLite file always, and a PostgreSQL server
// when LANTEVA_TEST_PG holds its URI. Each test gets a database of its own
// (a fresh file, or a fresh database on the server), so tests can run in
// parallel.
//
//   class MyPageTest : public lanteva::test_support::MigratedEngineTest {};
//   TEST_P(MyPageTest, ...) { db().execute(...); }
//   LANTEVA_ON_BOTH_ENGINES(MyPageTest);
#pragma once

#include "platform/db/database.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace lanteva::test_support {

enum class TestEngine { sqlite, postgresql };

// Both engines, always: a PostgreSQL test skips itself when no server is set.
std::vector<TestEngine> test_engines();
std::string engine_test_name(const ::testing::TestParamInfo<TestEngine>& info);
void PrintTo(TestEngine engine, std::ostream* out);  // names the engine in failures

// The PostgreSQL server of the tests, or "" when LANTEVA_TEST_PG is unset.
std::string postgres_test_uri();

// What a fresh database holds.
enum class Tables { none, every_table };

// A fresh database, removed with everything in it when this goes.
class ScratchDatabase {
 public:
  // nullptr for PostgreSQL when no server is configured. Every table comes
  // copied from a template migrated once per run (schema_template.h).
  static std::unique_ptr<ScratchDatabase> create(TestEngine engine, Tables tables = Tables::none);
  ~ScratchDatabase();
  ScratchDatabase(const ScratchDatabase&) = delete;
  ScratchDatabase& operator=(const ScratchDatabase&) = delete;

  const std::string& connection_string() const { return connection_string_; }
  db::Database& database() const { return *database_; }

 private:
  ScratchDatabase(TestEngine engine, std::string connection_string, std::string removal);

  TestEngine engine_;
  std::string connection_string_;
  std::string removal_;  // the SQLite folder or the PostgreSQL database
  std::shared_ptr<db::Database> database_;
};

// A test run once per engine, each time on a fresh empty database.
class EngineTest : public ::testing::TestWithParam<TestEngine> {
 protected:
  void SetUp() override { use_fresh_database(Tables::none); }
  void TearDown() override { scratch_.reset(); }

  db::Database& db() const { return scratch_->database(); }
  const std::string& connection_string() const { return scratch_->connection_string(); }
  db::Engine engine() const { return db().engine(); }
  // The statement for this engine, where the two differ.
  const char* pick(const char* sqlite_sql, const char* postgres_sql) const {
    return engine() == db::Engine::sqlite ? sqlite_sql : postgres_sql;
  }

  void use_fresh_database(Tables tables);

 private:
  std::unique_ptr<ScratchDatabase> scratch_;
};

// As EngineTest, with every table of the program created.
class MigratedEngineTest : public EngineTest {
 protected:
  void SetUp() override { use_fresh_database(Tables::every_table); }
};

}  // namespace lanteva::test_support

#define LANTEVA_ON_BOTH_ENGINES(Fixture)                                                     \
  INSTANTIATE_TEST_SUITE_P(Engines, Fixture,                                                 \
                           ::testing::ValuesIn(::lanteva::test_support::test_engines()),     \
                           ::lanteva::test_support::engine_test_name)
