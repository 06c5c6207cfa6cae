#include "server/connection_table.h"

#include "server/http_connection.h"

#include <algorithm>
#include <chrono>

namespace lanteva::server {

void ConnectionTable::set_limits(std::size_t limit, std::size_t per_address) {
  std::lock_guard lock(mutex_);
  limit_ = limit;
  per_address_ = per_address;
}

// A connection in the table is alive while the mutex is held: its
// destructor waits here before it goes. One whose destructor waits has no
// owner left to lock; it is let go all the same, its slot free already.
void ConnectionTable::close_idle(Entry& entry, Closing& closing) {
  auto connection = static_cast<Connection&>(entry).weak_from_this().lock();
  let_go(entry);
  if (!connection) return;
  connection->close_from_outside();
  closing.push_back(std::move(connection));
}

bool ConnectionTable::make_room(const std::string& address) {
  Closing closing;  // their last owner may be here: released after the mutex
  std::lock_guard lock(mutex_);
  for (auto own = by_address_.find(address); own != by_address_.end() && own->second.open >= per_address_;
       own = by_address_.find(address)) {
    if (own->second.idle.empty()) return false;
    close_idle(own->second.idle.front(), closing);
  }
  while (open_ >= limit_) {
    if (idle_.empty()) return false;
    close_idle(idle_.front(), closing);
  }
  return true;
}

void ConnectionTable::close_idle_since(std::int64_t cutoff) {
  Closing closing;  // their last owner may be here: released after the mutex
  std::lock_guard lock(mutex_);
  while (!idle_.empty() && idle_.front().idle_since_ < cutoff) close_idle(idle_.front(), closing);
}

void ConnectionTable::add(Connection& connection, const std::string& address) {
  Entry& entry = connection;
  std::lock_guard lock(mutex_);
  auto& held = *by_address_.try_emplace(address).first;
  ++held.second.open;
  ++open_;
  entry.address_ = &held;
  held.second.busy.push_back(entry);
}

void ConnectionTable::went_idle(Connection& connection) {
  Entry& entry = connection;
  std::lock_guard lock(mutex_);
  if (entry.address_ == nullptr || entry.idle_.is_linked()) return;
  auto& address = entry.address_->second;
  address.busy.erase(AddressList::s_iterator_to(entry));
  // Taken under the mutex, so that the idle list stays in the order of its times.
  entry.idle_since_ = std::max<std::int64_t>(std::chrono::steady_clock::now().time_since_epoch().count(), 1);
  address.idle.push_back(entry);
  idle_.push_back(entry);
}

bool ConnectionTable::begin_request(Connection& connection) {
  Entry& entry = connection;
  std::lock_guard lock(mutex_);
  if (entry.address_ == nullptr) return false;
  if (entry.idle_.is_linked()) {
    auto& address = entry.address_->second;
    idle_.erase(IdleList::s_iterator_to(entry));
    address.idle.erase(AddressList::s_iterator_to(entry));
    address.busy.push_back(entry);
  }
  return true;
}

void ConnectionTable::remove(Connection& connection) {
  std::lock_guard lock(mutex_);
  let_go(connection);
}

void ConnectionTable::let_go(Entry& entry) {
  auto* held = entry.address_;
  if (held == nullptr) return;
  auto& address = held->second;
  if (entry.idle_.is_linked()) {
    idle_.erase(IdleList::s_iterator_to(entry));
    address.idle.erase(AddressList::s_iterator_to(entry));
  } else {
    address.busy.erase(AddressList::s_iterator_to(entry));
  }
  entry.address_ = nullptr;
  --open_;
  if (--address.open == 0) by_address_.erase(by_address_.find(held->first));
}

ConnectionTable::Closing ConnectionTable::take_all() {
  std::lock_guard lock(mutex_);
  Closing open;
  auto let_go_into_open = [&open](Entry* entry) {
    entry->address_ = nullptr;
    if (auto connection = static_cast<Connection*>(entry)->weak_from_this().lock()) open.push_back(std::move(connection));
  };
  idle_.clear();
  for (auto& [name, address] : by_address_) {
    address.idle.clear_and_dispose(let_go_into_open);
    address.busy.clear_and_dispose(let_go_into_open);
  }
  by_address_.clear();
  open_ = 0;
  return open;
}

}  // namespace lanteva::server
