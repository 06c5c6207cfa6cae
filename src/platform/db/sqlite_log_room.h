// The write-ahead log kept at the size it reaches before a checkpoint, with
// its bytes written, so that a commit overwrites blocks the file already
// has: an fdatasync that changes no file size writes no journal entry of
// the file system and takes about a third of the time of one that does.
#pragma once

#include <sqlite3.h>

namespace lanteva::db {

// Writes zeros after the end of the log of the connection's main database
// until it holds the frames of one checkpoint interval. SQLite reads a log
// only up to its first frame that does not check, and writes from the
// start again after a checkpoint, so the room past the frames is never
// read as a change. It runs under the write lock, so no writer of any
// process adds frames meanwhile. A log that already has its room costs one
// stat; room that cannot be made (a full disk) only leaves the log to grow
// as it would.
void make_room_in_log(sqlite3* db);

}  // namespace lanteva::db
