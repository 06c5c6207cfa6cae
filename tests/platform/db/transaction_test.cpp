#include "platform/db/postgres_session.h"
#include "support/test_databases.h"

#include <gtest/gtest.h>

#include <thread>

namespace lanteva::db {
namespace {

using test_support::EngineTest;

class DatabaseTransactions : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (IsSkipped()) return;
    db().execute("CREATE TABLE account (name TEXT, money DOUBLE PRECISION)");
    db().execute("INSERT INTO account (name, money) VALUES (?, ?)", {"a", 0.0});
  }

  Variant money() { return db().scalar("SELECT money FROM account WHERE name = ?", {"a"}); }
};

TEST_P(DatabaseTransactions, CommitsAllOrRollsBackAll) {
  db().transaction([](Session& session) {
    session.execute("UPDATE account SET money = money + ?", {10.5});
    session.execute("INSERT INTO account (name, money) VALUES (?, ?)", {"b", 1.0});
  });
  EXPECT_EQ(money(), Variant(10.5));

  EXPECT_THROW(db().transaction([](Session& session) {
    session.execute("UPDATE account SET money = money + ?", {100.0});
    throw std::runtime_error("the page gave up");
  }),
               std::runtime_error);
  EXPECT_EQ(money(), Variant(10.5));

  // A failing statement inside (which aborts a PostgreSQL transaction) rolls
  // back too, and leaves the pool's connections usable.
  EXPECT_THROW(db().transaction([](Session& session) {
    session.execute("UPDATE account SET money = money + ?", {100.0});
    session.execute("UPDATE nowhere SET money = 0");
  }),
               DbError);
  EXPECT_EQ(money(), Variant(10.5));
  EXPECT_EQ(db().execute("UPDATE account SET money = 0"), 2) << "rows changed";
}

// A write whose count nobody reads may travel with the next statement
// (PostgreSQL): it still comes before it, and its failure still undoes
// the whole transaction.
TEST_P(DatabaseTransactions, AWriteSentLaterComesBeforeTheNextStatementAndItsFailureUndoesAll) {
  db().execute("CREATE UNIQUE INDEX account_name ON account (name)");
  db().transaction([](Session& session) {
    session.execute_later("INSERT INTO account (name, money) VALUES (?, ?)", {"b", 2.0});
    EXPECT_EQ(CLng(session.scalar("SELECT COUNT(*) FROM account")), 2);
    session.execute_later("UPDATE account SET money = money + ? WHERE name = ?", {3.0, "b"});
  });
  EXPECT_EQ(db().scalar("SELECT money FROM account WHERE name = ?", {"b"}), Variant(5.0));

  for (const bool read_after_it : {true, false}) {  // it fails with the read, or with the commit
    SCOPED_TRACE(read_after_it);
    EXPECT_THROW(db().transaction([&](Session& session) {
      session.execute("UPDATE account SET money = money + ?", {100.0});
      session.execute_later("INSERT INTO account (name, money) VALUES (?, ?)", {"a", 1.0});  // a taken name
      if (read_after_it) (void)session.scalar("SELECT 1");
    }),
                 DbError);
    EXPECT_EQ(money(), Variant(0.0));
  }
  EXPECT_EQ(CLng(db().scalar("SELECT COUNT(*) FROM account")), 2) << "the pool's connections still serve";
}

TEST_P(DatabaseTransactions, ManyThreadsLoseNoUpdate) {
  constexpr int threads = 8;
  constexpr int each = 25;
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&] {
      try {
        auto database = Database::open(connection_string());
        for (int i = 0; i < each; ++i) {
          database->transaction([](Session& session) {
            session.execute("UPDATE account SET money = money + ?", {1.0});
            (void)session.scalar("SELECT money FROM account");
          });
        }
      } catch (const DbError& error) {
        ADD_FAILURE() << error.what();
      }
    });
  }
  for (auto& worker : workers) worker.join();
  EXPECT_EQ(money(), Variant(static_cast<double>(threads * each)));
}

// A restart of the server closes every idle connection of the pool: the
// next requests get connections that work, not one failure each.
TEST_P(DatabaseTransactions, ConnectionsTheServerClosedWhileIdleAreNotLeasedAgain) {
  if (engine() != Engine::postgresql) GTEST_SKIP() << "PostgreSQL's connections";
  db().transaction([&](Session&) { (void)db().scalar("SELECT 1"); });  // two idle connections now
  PostgresSession other(connection_string());
  const RecordSet closed = other.query(
      "SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity "
      "WHERE datname = current_database() AND pid <> pg_backend_pid()");
  ASSERT_GE(closed.record_count(), 2);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(CLng(db().scalar("SELECT COUNT(*) FROM account")), 1);
}

TEST_P(DatabaseTransactions, OneConnectionStringIsOneSharedPool) {
  EXPECT_EQ(Database::open(connection_string()).get(), &db());
}

LANTEVA_ON_BOTH_ENGINES(DatabaseTransactions);

TEST(SqliteConnections, UseTheWalJournalAndWaitWhenBusy) {
  const auto scratch = test_support::ScratchDatabase::create(test_support::TestEngine::sqlite);
  auto& database = scratch->database();
  database.execute("CREATE TABLE note (text TEXT)");
  std::thread second_writer;
  // A write on a second connection while the first holds the write lock
  // waits for it, and is stored once the first commits.
  database.transaction([&](Session& session) {
    EXPECT_EQ(database.scalar("PRAGMA journal_mode"), Variant("wal"));
    session.execute("INSERT INTO note (text) VALUES ('first')");
    second_writer = std::thread([&] { EXPECT_NO_THROW(database.execute("INSERT INTO note (text) VALUES ('second')")); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  });
  second_writer.join();
  EXPECT_EQ(CLng(database.scalar("SELECT COUNT(*) FROM note")), 2);
}

}  // namespace
}  // namespace lanteva::db
