// Who holds the connection slots. At most `limit` connections are open, and
// at most `per_address` of them from one peer address, so that one address
// cannot take the slots everybody else needs. Past either, the connection
// idle longest (waiting for a request, nothing of it read) is closed to
// make room; only when none is idle is the newcomer refused.
//
// Each connection carries its own place in the table (an `Entry`): the idle
// ones are listed in the order they fell idle, so every step (a connection
// coming or going, falling idle or starting on a request, the one to close
// to make room) takes constant time however many wait.
#pragma once

#include <boost/intrusive/list.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace lanteva::server {

class Connection;

class ConnectionTable {
  struct Address;

 public:
  // The table's part of a connection; only the table reads or changes it.
  class Entry {
    friend class ConnectionTable;
    using Hook = boost::intrusive::list_member_hook<boost::intrusive::link_mode<boost::intrusive::safe_link>>;
    Hook by_address_;  // in its address's idle or busy list
    Hook idle_;        // in the table's idle list, linked while it waits for a request
    std::pair<const std::string, Address>* address_ = nullptr;  // null once the table has let it go
    std::int64_t idle_since_ = 0;  // steady clock ticks
  };

  void set_limits(std::size_t limit, std::size_t per_address);

  // Makes room for a connection from `address`, closing an idle one where
  // needed; false when the newcomer is to be refused.
  bool make_room(const std::string& address);
  // A new connection, busy until it first waits for a request.
  void add(Connection& connection, const std::string& address);
  // It waits for a request with nothing of one read.
  void went_idle(Connection& connection);
  // Bytes of a request arrived; false when the connection was closed to
  // make room meanwhile, and is to do nothing more.
  bool begin_request(Connection& connection);
  // Closes every connection idle since before `cutoff` (steady clock ticks).
  void close_idle_since(std::int64_t cutoff);
  // From the connection's destructor; nothing when it was closed to make room.
  void remove(Connection& connection);
  using Closing = std::vector<std::shared_ptr<Connection>>;
  // Empties the table and gives what was open, to be closed.
  Closing take_all();

 private:
  template <Entry::Hook Entry::*hook>
  using List = boost::intrusive::list<Entry, boost::intrusive::member_hook<Entry, Entry::Hook, hook>,
                                      boost::intrusive::constant_time_size<false>>;
  using AddressList = List<&Entry::by_address_>;
  using IdleList = List<&Entry::idle_>;

  struct Address {
    std::size_t open = 0;
    AddressList idle;  // longest idle first
    AddressList busy;
  };

  // Closes the idle connection and lets it go from the table.
  void close_idle(Entry& entry, Closing& closing);
  // Unlinks the entry from every list and drops its address once it has none.
  void let_go(Entry& entry);

  std::mutex mutex_;
  std::size_t limit_ = SIZE_MAX;
  std::size_t per_address_ = SIZE_MAX;
  std::size_t open_ = 0;
  std::unordered_map<std::string, Address> by_address_;  // nodes stay put: entries point at theirs
  IdleList idle_;  // longest idle first
};

}  // namespace lanteva::server
