#include "server/connection_table.h"

#include "server/http_connection.h"

#include <algorithm>

namespace lanteva::server {

void ConnectionTable::set_limits(std::size_t limit, std::size_t per_address) {
  std::lock_guard lock(mutex_);
  limit_ = limit;
  per_address_ = per_address;
}

// A connection in the table is alive while the mutex is held: its
// destructor waits here before it goes.
const ConnectionTable::Entry* ConnectionTable::longest_idle(const Entries& entries) {
  const Entry* found = nullptr;
  std::int64_t found_since = 0;
  for (const auto& entry : entries) {
    auto since = entry.connection->idle_since();
    if (since > 0 && (found == nullptr || since < found_since)) {
      found = &entry;
      found_since = since;
    }
  }
  return found;
}

bool ConnectionTable::close_idle(const Entry& entry, const std::string& address, Closing& closing) {
  auto connection = entry.owner.lock();
  // A connection whose destructor waits on the mutex is gone already.
  if (connection && !connection->close_if_idle()) return false;
  erase(entry.connection, address);
  closing.push_back(std::move(connection));
  return true;
}

bool ConnectionTable::make_room(const std::string& address) {
  Closing closing;  // their last owner may be here: released after the mutex
  std::lock_guard lock(mutex_);
  // A close fails when the chosen connection has just begun a request; the
  // next idle one is tried then.
  for (auto own = by_address_.find(address); own != by_address_.end() && own->second.size() >= per_address_;
       own = by_address_.find(address)) {
    const Entry* idle = longest_idle(own->second);
    if (idle == nullptr) return false;
    close_idle(*idle, address, closing);
  }
  while (open_ >= limit_) {
    const Entry* idle = nullptr;
    std::string holder;
    for (const auto& [held_by, entries] : by_address_) {
      const Entry* candidate = longest_idle(entries);
      if (candidate && (!idle || candidate->connection->idle_since() < idle->connection->idle_since())) {
        idle = candidate;
        holder = held_by;
      }
    }
    if (idle == nullptr) return false;
    close_idle(*idle, holder, closing);
  }
  return true;
}

void ConnectionTable::close_idle_since(std::int64_t cutoff) {
  Closing closing;  // their last owner may be here: released after the mutex
  std::lock_guard lock(mutex_);
  // Copied first: closing an entry moves the others of its address.
  std::vector<std::pair<Entry, std::string>> stale;
  for (const auto& [address, entries] : by_address_) {
    for (const auto& entry : entries) {
      auto since = entry.connection->idle_since();
      if (since > 0 && since < cutoff) stale.emplace_back(entry, address);
    }
  }
  for (const auto& [entry, address] : stale) close_idle(entry, address, closing);
}

void ConnectionTable::add(const std::shared_ptr<Connection>& connection, const std::string& address) {
  std::lock_guard lock(mutex_);
  by_address_[address].push_back({connection.get(), connection});
  ++open_;
}

void ConnectionTable::remove(const Connection* connection, const std::string& address) {
  std::lock_guard lock(mutex_);
  erase(connection, address);
}

void ConnectionTable::erase(const Connection* connection, const std::string& address) {
  auto held = by_address_.find(address);
  if (held == by_address_.end()) return;
  auto& entries = held->second;
  auto at = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.connection == connection; });
  if (at == entries.end()) return;
  *at = entries.back();
  entries.pop_back();
  --open_;
  if (entries.empty()) by_address_.erase(held);
}

ConnectionTable::Closing ConnectionTable::take_all() {
  std::lock_guard lock(mutex_);
  Closing open;
  for (const auto& [address, entries] : by_address_) {
    for (const auto& entry : entries) {
      if (auto connection = entry.owner.lock()) open.push_back(std::move(connection));
    }
  }
  by_address_.clear();
  open_ = 0;
  return open;
}

}  // namespace lanteva::server
