// One lock for every server process of a site on one PostgreSQL database:
// a session advisory lock on a connection of its own, so it holds until
// released or until that connection ends (a process that dies lets go).
// Sites in different schemas of one database have different locks.
#pragma once

#include <memory>
#include <string>

namespace lanteva::db {

class Connection;

class SiteLock {
 public:
  // Raises DbError for a connection string that is not PostgreSQL's.
  explicit SiteLock(std::string connection_string);
  ~SiteLock();
  SiteLock(const SiteLock&) = delete;
  SiteLock& operator=(const SiteLock&) = delete;

  // Waits until no other holder has it. Not re-entrant, and meant for one
  // thread at a time: the caller serialises its own threads.
  void acquire();
  // Lets go; when the release cannot be confirmed the connection is closed,
  // which lets go as surely.
  void release();

 private:
  std::string connection_string_;
  std::unique_ptr<Connection> connection_;  // opened on first use, kept for the next
};

}  // namespace lanteva::db
