#include "platform/db/kept_count.h"
#include "platform/db/list_page.h"
#include "platform/db/schema.h"
#include "platform/db/statement_text.h"
#include "support/test_databases.h"

#include <gtest/gtest.h>
#include <functional>
#include <sqlite3.h>

namespace lanteva::db {
namespace {

using test_support::EngineTest;

// One connection at a time here, so every statement runs on the pooled
// connection that already holds it prepared.
class HeldStatements : public EngineTest {};

TEST_P(HeldStatements, AHeldStatementTakesNewValuesAndSeesTheTableChange) {
  db().execute("CREATE TABLE held (n INTEGER)");
  for (int n = 1; n <= 3; ++n) db().execute("INSERT INTO held (n) VALUES (?)", {n});
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(db().scalar("SELECT n FROM held WHERE n = ?", {n}), Variant(n));
  EXPECT_EQ(db().query("SELECT * FROM held").columns(), std::vector<std::string>{"n"});

  db().execute("ALTER TABLE held ADD COLUMN label TEXT");
  EXPECT_EQ(db().query("SELECT * FROM held").columns(), (std::vector<std::string>{"n", "label"}));
}

TEST_P(HeldStatements, AStatementFirstRunInARolledBackTransactionStillRunsLater) {
  db().execute("CREATE TABLE held (n INTEGER)");
  EXPECT_THROW(db().transaction([](Session& session) {
    session.execute("INSERT INTO held (n) VALUES (?)", {1});
    throw DbError("given up");
  }),
               DbError);
  EXPECT_EQ(db().execute("INSERT INTO held (n) VALUES (?)", {2}), 1);
  EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM held"), Variant(1));
}

TEST_P(HeldStatements, TheServerHoldsEachTextOnce) {
  if (engine() != Engine::postgresql) GTEST_SKIP() << "PostgreSQL's named statements";
  db().transaction([](Session& session) {
    for (int n = 0; n < 3; ++n) session.query("SELECT ? AS held_marker", {n});
    EXPECT_EQ(session.scalar("SELECT COUNT(*) FROM pg_prepared_statements WHERE statement LIKE ?",
                             {"%held_marker%"}),
              Variant(1));
  });
}

// A list's rows near its start are planned once for any values, and every
// other statement the connection's own way, also after a read that failed
// on the server or a transaction rolled back, which undo a change of the
// planning; a free select's page is planned for its values as before.
TEST_P(HeldStatements, AListsFirstRowsArePlannedOnceAndLeaveThePlanningAsItWas) {
  if (engine() != Engine::postgresql) GTEST_SKIP() << "PostgreSQL's plans";
  // A kept total is read planned once as well, so nothing runs the
  // connection's own way before the rows.
  const KeptCount held_rows{"test_held", "held", {}, {}};
  migrate(db(), {SchemaStep{.id = "test.1", .ddl = "CREATE TABLE held (n INTEGER)", .counts = {held_rows}}});
  for (int n = 1; n <= 3; ++n) db().execute("INSERT INTO held (n) VALUES (?)", {n});
  // With a value: one without is planned once whatever the setting, so the
  // connection is not told how to plan it.
  const auto planning = [&] { return db().scalar("SELECT current_setting(?)", {"plan_cache_mode"}); };
  const auto plans_of = [](Session& session, std::string_view pattern) {
    const RecordSet held = session.query(
        "SELECT generic_plans, custom_plans FROM pg_prepared_statements WHERE statement LIKE ?", {pattern});
    return std::pair{held["generic_plans"], held["custom_plans"]};
  };

  db().transaction([&](Session& session) {
    for (int page = 1; page <= 3; ++page) {
      EXPECT_EQ(session.list_page({"held", "n", {}, "n"}, {}, 1, page)["n"], Variant(4 - page));
      EXPECT_EQ(session.query_page("SELECT n AS free FROM held ORDER BY n", {}, 1, page)["free"], Variant(page));
    }
    EXPECT_EQ(plans_of(session, "SELECT n FROM held%LIMIT%"), std::pair(Variant(3), Variant(0)));
    EXPECT_EQ(plans_of(session, "SELECT n AS free FROM held%LIMIT%"), std::pair(Variant(0), Variant(3)));
  });

  const auto list_after = [&](const std::function<void()>& undoing) {
    EXPECT_EQ(planning(), Variant("auto"));
    undoing();
    db().list_page({"held", "n", {}, "n"}, {&held_rows, {}}, 1, 1);
    db().transaction([&](Session& session) {
      EXPECT_EQ(plans_of(session, "SELECT n FROM held%LIMIT%").second, Variant(0)) << "planned for its values";
    });
  };
  list_after([&] { EXPECT_THROW(db().list_page({"held", "1 / (n - n) AS never", {}, "n"}, {}, 1, 1), DbError); });
  list_after([&] {
    EXPECT_THROW(db().transaction([&](Session& session) {
      session.list_page({"held", "n", {}, "n"}, {&held_rows, {}}, 1, 2);
      throw DbError("given up");
    }),
                 DbError);
  });
  EXPECT_EQ(planning(), Variant("auto"));
}

// A value bound once and named again wherever the statement repeats it,
// beside plain placeholders before and after it; "?1" inside quotes is
// text. SQLite would number a plain "?" after the highest it has met.
TEST_P(HeldStatements, AValueNamedAgainIsBoundOnceBesideThePlainOnes) {
  for (const std::int64_t n : {40, 7}) {
    NamedValues named;
    const Statement repeated = named.whole_number(n);
    StatementText out;
    out << "SELECT CAST(" << Statement{"?", {Variant("a")}} << " AS TEXT) || '?1' AS text, " << repeated << " + "
        << repeated << " + ";
    out.value(2) << " AS sum";
    const Statement read = std::move(out).with(named);
    const RecordSet row = db().query(read.sql, read.params);
    EXPECT_EQ(row["text"], Variant("a?1"));
    EXPECT_EQ(whole_count(row["sum"]), 2 * n + 2);
  }
}

TEST_P(HeldStatements, SqliteKeepsNoMemoryStatistics) {
  if (engine() != Engine::sqlite) GTEST_SKIP() << "SQLite's statistics";
  db().query("SELECT 1");
  sqlite3_int64 current = -1, highest = -1;
  ASSERT_EQ(sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &current, &highest, 0), SQLITE_OK);
  EXPECT_EQ(highest, 0) << "every allocation would take SQLite's global mutex";
}

LANTEVA_ON_BOTH_ENGINES(HeldStatements);

}  // namespace
}  // namespace lanteva::db
