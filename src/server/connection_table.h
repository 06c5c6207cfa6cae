// Who holds the connection slots. At most `limit` connections are open, and
// at most `per_address` of them from one peer address, so that one address
// cannot take the slots everybody else needs. Past either, the connection
// idle longest (waiting for a request, nothing of it read) is closed to
// make room; only when none is idle is the newcomer refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace lanteva::server {

class Connection;

class ConnectionTable {
 public:
  void set_limits(std::size_t limit, std::size_t per_address);

  // Makes room for a connection from `address`, closing an idle one where
  // needed; false when the newcomer is to be refused.
  bool make_room(const std::string& address);
  void add(const std::shared_ptr<Connection>& connection, const std::string& address);
  // Closes every connection idle since before `cutoff` (steady clock ticks).
  void close_idle_since(std::int64_t cutoff);
  // From the connection's destructor; nothing when it was closed to make room.
  void remove(const Connection* connection, const std::string& address);
  using Closing = std::vector<std::shared_ptr<Connection>>;
  // Empties the table and gives what was open, to be closed.
  Closing take_all();

 private:
  struct Entry {
    const Connection* connection;
    std::weak_ptr<Connection> owner;
  };
  using Entries = std::vector<Entry>;

  // The longest idle entry of `entries`, or nullptr.
  static const Entry* longest_idle(const Entries& entries);
  // Closes the entry's idle connection and drops it; false when it started
  // on a request meanwhile.
  bool close_idle(const Entry& entry, const std::string& address, Closing& closing);
  void erase(const Connection* connection, const std::string& address);

  std::mutex mutex_;
  std::size_t limit_ = SIZE_MAX;
  std::size_t per_address_ = SIZE_MAX;
  std::size_t open_ = 0;
  std::unordered_map<std::string, Entries> by_address_;
};

}  // namespace lanteva::server
