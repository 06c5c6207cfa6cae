// Session and application values kept in the site's database, so that
// several server processes on one PostgreSQL database serve one site: a
// visitor signed in through one is signed in on all, and a value one page
// sets every other page sees. Values keep their types (stored_values.h).
#pragma once

#include "platform/db/schema.h"
#include "platform/host/application.h"
#include "platform/host/session.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lanteva::host {

// The host's tables: sessions, their values, application values.
std::vector<db::SchemaStep> schema();

// Application values in the table host_application_values; Lock is the
// database's site lock (db/site_lock.h), so it holds across processes, and
// one thread of this process at a time waits for it.
std::shared_ptr<Application> make_database_application(const std::string& connection_string);

struct DatabaseSessionOptions {
  std::chrono::seconds idle_timeout{20 * 60};
  std::size_t max_sessions = 100'000;
  // Seconds since 1970 on every process's clock; tests set their own.
  std::function<std::int64_t()> clock;
  // A thread of the store removes expired sessions, a batch at a time, so
  // no page waits for the removal. Tests call remove_expired themselves.
  bool remove_in_background = true;
};

// Sessions as the memory store keeps them, in the database: idle ones
// expire, a new one past max_sessions displaces the longest idle session
// nobody signed in to (the longest idle of all when every one is), and a
// page's changes are written through as it makes them. A session's idle
// time is stored at a twentieth of the timeout's grain, so a request
// writes it only now and then.
class DatabaseSessionStore : public SessionStore {
 public:
  DatabaseSessionStore(const std::string& connection_string, DatabaseSessionOptions options);
  ~DatabaseSessionStore() override;

  std::shared_ptr<SessionState> find(std::string_view id) override;
  std::shared_ptr<SessionState> create() override;
  void erase(std::string_view id) override;
  std::size_t size() override;
  bool answers_from_memory() const override { return false; }

  // Removes at most `most` expired sessions, the longest idle first; how
  // many it removed.
  std::size_t remove_expired(std::size_t most);

 private:
  struct Background;
  std::int64_t now() const;

  std::shared_ptr<db::Database> database_;
  DatabaseSessionOptions options_;
  std::unique_ptr<Background> background_;
};

}  // namespace lanteva::host
