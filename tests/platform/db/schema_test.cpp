/*
 * Tests that migrate brings a database up to date and that the program's own steps build the same
 * tables on both engines. migrate applies the steps whose ids are not yet in schema_steps, records
 * them there and returns the ids it applied in that call. The first suite runs small steps of its
 * own, including a failing one and several starts at once. The second works on a database that
 * already has the program's tables and checks their columns, keys, text comparison and default
 * values.
 */
#include "subsystems.h"
#include "platform/db/schema.h"
#include "support/test_databases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <thread>

namespace lanteva::db {
namespace {

using test_support::EngineTest;
using test_support::MigratedEngineTest;
using Ids = std::vector<std::string>;

// Sets only the id and the SQL, which leaves the other fields of the step at their defaults.
SchemaStep step(std::string id, const std::string& sql) { return {std::move(id), sql}; }

class SchemaMigration : public EngineTest {};

TEST_P(SchemaMigration, AppliesOnlyTheStepsNotYetRecorded) {
  // The second step holds two statements, so a step is applied as a whole and not just up to its
  // first semicolon.
  std::vector<SchemaStep> steps = {
      step("test.1", "CREATE TABLE first_table (x INTEGER)"),
      step("test.2", "CREATE TABLE second_table (x INTEGER); INSERT INTO second_table (x) VALUES (7)"),
  };
  EXPECT_EQ(migrate(db(), steps), (Ids{"test.1", "test.2"}));
  EXPECT_EQ(migrate(db(), steps), Ids{});

  steps.push_back(step("test.3", "ALTER TABLE first_table ADD COLUMN y TEXT"));
  EXPECT_EQ(migrate(db(), steps), Ids{"test.3"});
  EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM schema_steps"), Variant(3));
  EXPECT_EQ(db().scalar("SELECT x FROM second_table"), Variant(7));
}

TEST_P(SchemaMigration, AFailingStepLeavesNothingOfItself) {
  // The first statement is valid and the second is not, so the table half exists for a moment and
  // must be undone with the rest.
  const SchemaStep broken = step("test.1", "CREATE TABLE half (x INTEGER); CREATE TABLE broken (");
  try {
    migrate(db(), {broken});
    FAIL() << "the broken step was applied";
  } catch (const DbError& error) {
    EXPECT_NE(std::string(error.what()).find("test.1"), std::string::npos) << error.what();
  }
  EXPECT_THROW(db().query("SELECT x FROM half"), DbError);
  EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM schema_steps"), Variant(0));

  // The id can be used again because the failure was not recorded, and creating half without IF
  // NOT EXISTS succeeds only if the first attempt left no such table.
  EXPECT_EQ(migrate(db(), {step("test.1", "CREATE TABLE half (x INTEGER)")}), Ids{"test.1"});
}

TEST_P(SchemaMigration, StartingTogetherAppliesEachStepOnce) {
  // Without IF NOT EXISTS, a step applied twice fails.
  const std::vector<SchemaStep> steps = {
      step("test.1", "CREATE TABLE one (x INTEGER)"),
      step("test.2", "CREATE TABLE two (x INTEGER)"),
      step("test.3", "CREATE TABLE three (x INTEGER)"),
  };
  // Guards the list that the threads append to; the migrations themselves run outside the lock, so
  // they really compete.
  std::mutex mutex;
  Ids applied;
  std::vector<std::thread> starts;
  for (int t = 0; t < 4; ++t) {
    starts.emplace_back([&] {
      try {
        // Each thread opens a Database of its own, as separate starts of the program would, so
        // they can only agree through the database itself.
        const Ids mine = migrate(*Database::open(connection_string()), steps);
        std::lock_guard lock(mutex);
        applied.insert(applied.end(), mine.begin(), mine.end());
      } catch (const DbError& error) {
        ADD_FAILURE() << error.what();
      }
    });
  }
  for (auto& start : starts) start.join();
  // Which thread applies which step is open, so the ids are sorted before comparing. A step
  // applied by two threads would appear twice.
  std::sort(applied.begin(), applied.end());
  EXPECT_EQ(applied, (Ids{"test.1", "test.2", "test.3"}));
}

LANTEVA_ON_BOTH_ENGINES(SchemaMigration);

class ProgramTables : public MigratedEngineTest {
 protected:
  // The key column is named because this table calls it add_id, not id.
  long long add_entry(const std::string& subject) {
    return db().insert("INSERT INTO j_addr (j_km) VALUES (?)", {subject}, "add_id");
  }
};

std::string lower(std::string name) {
  // The character is taken as unsigned because std::tolower is undefined for negative values other
  // than EOF.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  return name;
}

TEST_P(ProgramTables, EveryTableHasTheSameColumnsOnBothEngines) {
  struct Case {
    const char* table;
    Ids columns;
  };
  // The names are in lower case and in table order, and the comparison below checks that order as
  // well as the names.
  const Case cases[] = {
      {"j_web",
       {"webid",    "sysid",      "webname", "webtitle", "webption", "webwords", "weblink",  "webmail",
        "webtel",   "webqq",      "websj",   "webicp",   "webmyurl", "webkey",   "websefei", "websufei",
        "webxb",    "webvip",     "websuvip", "webtgzj", "webtgds",  "webxiaofei", "webxhzx", "webpina",
        "webpinb",  "webgq",      "webdlyuf", "webbl",   "webdlid",  "webdlurl", "webdlshi", "webdlqy",
        "webdlsheng"}},
      {"j_admin",
       {"id", "juser", "pass", "dj", "lmid", "newssl", "adname", "adsheng", "adqdl", "adqy", "addz", "admobile",
        "adtel", "adzhj", "admsn", "adqq", "admail", "adje", "addlkey", "adtimea", "adtimeb", "adtime"}},
      {"j_pmoney", {"id", "dlid", "sheng", "ctiy", "addr", "money", "jc", "qiangshi", "rq"}},
      {"j_tian", {"id", "dl_id", "tianye", "xianjin", "kaihuhang", "zhanghao", "tian", "tiantime"}},
      {"j_addr",
       {"add_id", "j_sheng", "j_fdian", "j_chenshi", "j_addr", "j_school", "j_guoji", "j_shenfen",
        "j_fenlei", "j_km", "j_nomey", "j_birthday", "j_nj", "j_kuochen", "j_zzmm", "j_waiyutc"}},
      {"j_new",
       {"id", "adduser", "lm", "lm2", "lm3", "title", "content", "xgnews", "laiyuan", "hit", "sh", "ontop", "htitle",
        "tj", "time", "zz", "filename", "updat"}},
      {"j_lm", {"id", "lm", "lm2", "lm3", "lmid"}},
  };
  for (const Case& c : cases) {
    Ids found = db().query(std::string("SELECT * FROM ") + c.table).columns();
    // PostgreSQL folds unquoted names to lower case while SQLite keeps them as written, so both
    // are brought to one form first.
    std::transform(found.begin(), found.end(), found.begin(), lower);
    EXPECT_EQ(found, c.columns) << c.table;
  }
  EXPECT_EQ(migrate(db(), all_schema_steps()), Ids{}) << "a second start applies nothing";
}

TEST_P(ProgramTables, DictionaryIdsAreNeverReused) {
  const long long first = add_entry("语文");
  const long long second = add_entry("数学");
  EXPECT_GT(second, first);
  // Removes the row with the highest id, the case that matters: a plain SQLite integer key takes
  // the highest id present plus one and would give this one out again.
  db().execute("DELETE FROM j_addr WHERE add_id = ?", {static_cast<std::int32_t>(second)});
  EXPECT_GT(add_entry("英语"), second);
}

TEST_P(ProgramTables, DictionaryTextMatchesExactlyAndUnusedColumnsAreEmpty) {
  add_entry("Math");
  // Differences in case and spaces at either end must both count, so a column or comparison that
  // ignores either would find the row and fail.
  for (const char* other : {"math", "MATH", "Math ", " Math"}) {
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM j_addr WHERE j_km = ?", {other}), Variant(0)) << other;
  }
  const RecordSet row = db().query("SELECT * FROM j_addr WHERE j_km = ?", {"Math"});
  ASSERT_FALSE(row.eof());
  // The insert named only j_km, so these values come from the column defaults: empty text and 0
  // instead of null.
  EXPECT_EQ(row["j_guoji"], Variant(""));
  EXPECT_EQ(row["j_fenlei"], Variant(0));
}

TEST_P(ProgramTables, StaffRowsKeepTheirColumnNamesAsPagesWriteThem) {
  db().insert("INSERT INTO j_admin (juser, pass, dj, NewsSL) VALUES (?, ?, ?, ?)", {"管理员", "x", "1", 3}, "id");
  const RecordSet row = db().query("SELECT * FROM j_admin WHERE juser = ?", {"管理员"});
  ASSERT_FALSE(row.eof());
  // The mixed-case name must work in the insert and in the lookup, although the engine may report
  // the column in lower case.
  EXPECT_EQ(row["NewsSL"], Variant(3));
  EXPECT_TRUE(row["lmid"].is_null()) << "a new account has all channels";
}

LANTEVA_ON_BOTH_ENGINES(ProgramTables);

}  // namespace
}  // namespace lanteva::db
