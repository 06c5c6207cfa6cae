#include "platform/db/sqlite_database.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace lanteva::db {
namespace {

namespace fs = std::filesystem;
using test_support::TemporaryFolder;

// 1000 frames of a 4 KB page and their heads, after the log's own head.
constexpr std::uintmax_t room_of_one_checkpoint = 32 + 1000 * (24 + 4096);

fs::path log_of(const fs::path& database) { return database.string() + "-wal"; }

// Commits rows through a bare connection that never checkpoints, and leaves
// the files as a process that died would: the rows only in the log.
void commit_rows_and_die(const fs::path& database, int rows) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                         "CREATE TABLE kept (n INTEGER);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  for (int n = 1; n <= rows; ++n) {
    const std::string insert = "INSERT INTO kept (n) VALUES (" + std::to_string(n) + ")";
    ASSERT_EQ(sqlite3_exec(db, insert.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  }
  const fs::path copy = database.string() + ".copy";
  fs::copy_file(database, copy);
  fs::copy_file(log_of(database), log_of(copy));
  sqlite3_close(db);
  fs::rename(copy, database);
  fs::rename(log_of(copy), log_of(database));
}

TEST(SqliteLogRoom, ANewDatabasesLogHoldsACheckpointsFramesAtOnce) {
  TemporaryFolder folder("log-room");
  const fs::path database = folder / "site.db";
  SqliteDatabase opened(database.string());
  EXPECT_EQ(fs::file_size(log_of(database)), room_of_one_checkpoint);

  opened.execute("CREATE TABLE kept (n INTEGER)");
  for (int n = 1; n <= 50; ++n) opened.execute("INSERT INTO kept (n) VALUES (?)", {n});
  EXPECT_EQ(fs::file_size(log_of(database)), room_of_one_checkpoint);
}

// The room goes after the frames a log already holds, and a crash after it
// leaves every committed row: the zeros are never read as a change.
TEST(SqliteLogRoom, CommittedFramesOfALogSurviveTheRoomAndACrashAfterIt) {
  TemporaryFolder folder("log-room");
  const fs::path database = folder / "site.db";
  commit_rows_and_die(database, 40);
  const std::uintmax_t frames = fs::file_size(log_of(database));
  ASSERT_LT(frames, room_of_one_checkpoint);

  {
    SqliteDatabase reopened(database.string());
    EXPECT_EQ(fs::file_size(log_of(database)), room_of_one_checkpoint);
    EXPECT_EQ(reopened.scalar("SELECT COUNT(*) FROM kept"), Variant(40));
    reopened.execute("INSERT INTO kept (n) VALUES (41)");
    const fs::path copy = folder / "crashed.db";
    fs::copy_file(database, copy);
    fs::copy_file(log_of(database), log_of(copy));
    SqliteDatabase recovered(copy.string());
    EXPECT_EQ(recovered.scalar("SELECT COUNT(*) FROM kept"), Variant(41));
    EXPECT_EQ(recovered.scalar("SELECT SUM(n) FROM kept"), Variant(41 * 42 / 2));
  }
}

}  // namespace
}  // namespace lanteva::db
