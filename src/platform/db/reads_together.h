// One read transaction for a page's reads on SQLite, where every statement
// is otherwise one of its own (the file's locks taken and let go, its
// state checked, each time).
#pragma once

#include "platform/db/database.h"

#include <memory>

namespace lanteva::db {

// While it lives, the statements this thread runs on the database go to
// one connection, whose reads between two writes share one read
// transaction; a write or a transaction first ends the one under way.
// Anything slow that reads no more (a stream to a slow client) should call
// end() first: a read transaction held open keeps SQLite's write-ahead log
// from being written over. On PostgreSQL it does nothing.
class ReadsTogether {
 public:
  explicit ReadsTogether(Database& database);
  ~ReadsTogether() { end(); }
  ReadsTogether(const ReadsTogether&) = delete;
  ReadsTogether& operator=(const ReadsTogether&) = delete;

  // Ends the read transaction under way; later statements run alone.
  void end();

 private:
  std::shared_ptr<void> held_;  // what SqliteDatabase keeps for this thread
};

}  // namespace lanteva::db
