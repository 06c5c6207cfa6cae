/*
 * Tests that a ReadsTogether object makes the reads of its thread share one SQLite snapshot until
 * a write, a transaction or end() closes it. Each test takes a first count to fix the snapshot,
 * lets another connection add a note, and counts again: an unchanged count means the snapshot is
 * still held, a higher one that it was given up.
 */
#include "platform/db/reads_together.h"

#include "support/test_databases.h"

#include <gtest/gtest.h>

#include <thread>

namespace lanteva::db {
namespace {

class ReadsTogetherOnSqlite : public ::testing::Test {
 protected:
  void SetUp() override { database().execute("CREATE TABLE note (text TEXT)"); }

  Database& database() { return scratch_->database(); }
  long notes() { return CLng(database().scalar("SELECT COUNT(*) FROM note")); }
  // On a thread of its own, so on a connection of its own.
  void another_connection_adds_a_note() {
    // Joining at once means the insert has finished before the test goes on, so the next count
    // depends only on the snapshot.
    std::thread([this] { database().execute("INSERT INTO note (text) VALUES ('theirs')"); }).join();
  }

 private:
  std::unique_ptr<test_support::ScratchDatabase> scratch_ =
      test_support::ScratchDatabase::create(test_support::TestEngine::sqlite);
};

TEST_F(ReadsTogetherOnSqlite, ReadsBetweenWritesSeeOneSnapshotAndAWriteEndsIt) {
  ReadsTogether reads(database());
  EXPECT_EQ(notes(), 0);
  another_connection_adds_a_note();
  EXPECT_EQ(notes(), 0) << "the reads still share the snapshot of the first";

  database().execute("INSERT INTO note (text) VALUES ('ours')");
  EXPECT_EQ(notes(), 2) << "the write ended the shared read; the next read begins another";
  another_connection_adds_a_note();
  EXPECT_EQ(notes(), 2);

  reads.end();
  EXPECT_EQ(notes(), 3) << "once ended, every read sees the latest";
}

// The write goes through query() and not execute(), so the shared read must end for it although
// the call looks like a read.
TEST_F(ReadsTogetherOnSqlite, AWriteThatReturnsRowsEndsTheSharedReadAndWaitsItsTurn) {
  ReadsTogether reads(database());
  EXPECT_EQ(notes(), 0);
  another_connection_adds_a_note();
  // Inside the old snapshot this write could not take the lock at all.
  const RecordSet added = database().query("INSERT INTO note (text) VALUES ('ours') RETURNING text");
  EXPECT_EQ(added["text"].as_string(), "ours");
  EXPECT_EQ(notes(), 2);
}

TEST_F(ReadsTogetherOnSqlite, ATransactionEndsTheSharedReadAndItsBodysOwnReadsStayOutside) {
  ReadsTogether reads(database());
  EXPECT_EQ(notes(), 0);
  another_connection_adds_a_note();
  database().transaction([&](Session& session) {
    session.execute("INSERT INTO note (text) VALUES ('ours')");
    EXPECT_EQ(CLng(session.scalar("SELECT COUNT(*) FROM note")), 2);
    // The count is 1 because the old snapshot is gone, which shows their note, while our note is
    // not yet committed and is seen only through the session.
    EXPECT_EQ(notes(), 1) << "a read on the database itself runs outside the transaction";
  });
  EXPECT_EQ(notes(), 2);
}

TEST_F(ReadsTogetherOnSqlite, OnlyTheThreadThatHoldsThemReadsTogether) {
  ReadsTogether reads(database());
  EXPECT_EQ(notes(), 0);
  another_connection_adds_a_note();
  // Starts at a value no count can have, so the check cannot pass unless the thread stored its
  // result.
  long seen_elsewhere = -1;
  std::thread([&] { seen_elsewhere = notes(); }).join();
  EXPECT_EQ(seen_elsewhere, 1);
  EXPECT_EQ(notes(), 0);
}

}  // namespace
}  // namespace lanteva::db
