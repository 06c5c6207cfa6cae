/*
 * Keeps application values and sessions in database tables, so that processes sharing the database
 * see the same state. Application reads and writes go straight to the table, and Lock adds a lock
 * across processes on top of one between threads. A session is loaded whole by find, then answers
 * from its own copy while its changes go to both copy and table. The row 'sessions' in host_counts
 * carries the number of sessions: create, erase and remove_expired update it before they touch
 * host_sessions and change it in the same transaction, so count and rows stay in step.
 */
#include "platform/host/database_stores.h"

#include "platform/db/database.h"
#include "platform/db/site_lock.h"
#include "platform/db/sql_writer.h"
#include "platform/db/stored_values.h"
#include "platform/host/key_compare.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace lanteva::host {

namespace {

// Keys are matched as the language does, so each row holds its key folded
// beside the spelling it was first set with.
std::string folded(std::string_view key) {
  std::string out(key);
  std::transform(out.begin(), out.end(), out.begin(), fold_ascii);
  return out;
}

class DatabaseApplication : public Application {
 public:
  explicit DatabaseApplication(const std::string& connection_string)
      : database_(db::Database::open(connection_string)), site_lock_(connection_string) {}

  Variant get(std::string_view key) const override {
    auto row = database_->query("SELECT value FROM host_application_values WHERE name_key = ?",
                                {Variant(folded(key))});
    return row.eof() ? Variant() : db::value_from_text(text_of(row.field("value")));
  }

  void set(std::string_view key, Variant value) override {
    // On a conflict just the value is replaced, so the name keeps its first spelling. One
    // statement does both cases, so two processes setting the same new key don't collide.
    database_->execute(
        "INSERT INTO host_application_values (name_key, name, value) VALUES (?, ?, ?) "
        "ON CONFLICT (name_key) DO UPDATE SET value = excluded.value",
        {Variant(folded(key)), Variant(key), Variant(db::value_text(value))});
  }

  // Re-entrant on one thread. This process's other threads wait on the
  // mutex, so at most one of them holds a connection waiting for the site lock.
  void Lock() override {
    // This test must come before the mutex, which a thread may not lock twice. Another thread's id
    // never equals ours, so reading owner_ without the mutex is enough.
    if (owner_ == std::this_thread::get_id()) {
      ++depth_;
      return;
    }
    process_lock_.lock();
    try {
      site_lock_.acquire();
    } catch (...) {
      // Without this unlock a failed acquire would leave the other threads of this process waiting
      // forever. owner_ and depth_ are still unset, so a later UnLock by this page does nothing.
      process_lock_.unlock();
      throw;
    }
    owner_ = std::this_thread::get_id();
    depth_ = 1;
  }

  // UnLock without a Lock of this thread is ignored, as the language does.
  void UnLock() override {
    if (owner_ != std::this_thread::get_id() || depth_ == 0) return;
    if (--depth_ > 0) return;
    // The reverse of Lock's order: the owner and the site lock are given up while process_lock_
    // still keeps other threads away from them.
    owner_ = std::thread::id();
    site_lock_.release();
    process_lock_.unlock();
  }

  void release_page_lock() override {
    while (owner_ == std::this_thread::get_id() && depth_ > 0) UnLock();
  }

  std::vector<std::string> Contents() const override {
    std::vector<std::string> keys;
    for (auto rows = database_->query("SELECT name FROM host_application_values ORDER BY id"); !rows.eof();
         rows.move_next()) {
      keys.push_back(text_of(rows.field("name")));
    }
    return keys;
  }

  void Remove(std::string_view key) override {
    db::delete_rows(*database_, "host_application_values", db::equal_to("name_key", Variant(folded(key))));
  }

  void RemoveAll() override { db::delete_rows(*database_, "host_application_values", db::Condition("1 = 1")); }

 private:
  std::shared_ptr<db::Database> database_;
  std::mutex process_lock_;
  db::SiteLock site_lock_;  // used only by the holder of process_lock_
  std::atomic<std::thread::id> owner_{};
  int depth_ = 0;  // touched only by the owner
};

// A session as one request holds it: read once when found, every change
// written through at once.
class DatabaseSession : public SessionState {
 public:
  DatabaseSession(std::string id, std::shared_ptr<db::Database> database)
      : SessionState(std::move(id)), database_(std::move(database)) {}

  using SessionState::load;
  using SessionState::load_signed_in;

  // A session removed meanwhile (signed out elsewhere, expired) takes no
  // value: the row of its id is gone.
  void set(std::string_view key, Variant value) override {
    // The text is made first because the next line moves the value away.
    std::string stored = db::value_text(value);
    SessionState::set(key, std::move(value));
    // The id is passed twice, for the new row and for the EXISTS test. With the session gone the
    // SELECT yields no row and nothing is inserted, where plain VALUES would break the foreign
    // key. The request's own copy has the value either way.
    database_->execute(
        "INSERT INTO host_session_values (session_id, name_key, name, value) "
        "SELECT ?, ?, ?, ? WHERE EXISTS (SELECT 1 FROM host_sessions WHERE id = ?) "
        "ON CONFLICT (session_id, name_key) DO UPDATE SET value = excluded.value",
        {Variant(id()), Variant(folded(key)), Variant(key), Variant(std::move(stored)), Variant(id())});
  }

  void remove(std::string_view key) override {
    SessionState::remove(key);
    db::delete_rows(*database_, "host_session_values",
                    db::all_equal({{"session_id", Variant(id())}, {"name_key", Variant(folded(key))}}));
  }

  void mark_signed_in() override {
    SessionState::mark_signed_in();
    // The stored flag is what makes create in any process prefer other sessions for displacement.
    db::update_rows(*database_, "host_sessions", {{"signed_in", 1}}, db::equal_to("id", Variant(id())));
  }

 private:
  std::shared_ptr<db::Database> database_;
};

// Every statement that removes sessions takes the count's row first, so
// removals and creations follow one another in one order on every process.
constexpr const char* take_count = "UPDATE host_counts SET n = n WHERE name = 'sessions'";
// The parameter is the number of rows really deleted.
constexpr const char* lower_count = "UPDATE host_counts SET n = n - ? WHERE name = 'sessions'";

// Seconds since 1970 outgrow a signed 32-bit integer in 2038; a double holds whole numbers exactly
// up to 2 to the 53rd.
Variant seconds_value(std::int64_t seconds) { return Variant(static_cast<double>(seconds)); }

std::int64_t seconds_of(const Variant& v) { return static_cast<std::int64_t>(CDbl(v)); }

}  // namespace

// The cascade lets the store delete a row of host_sessions alone and have its values go with it.
// The UNIQUE constraints are what the ON CONFLICT clauses rely on. The last INSERT is needed too:
// without the 'sessions' row the count updates would change nothing and make no transaction wait.
std::vector<db::SchemaStep> schema() {
  return {{"host.1",
           "CREATE TABLE host_sessions (id VARCHAR(32) PRIMARY KEY, last_used BIGINT NOT NULL, "
           "signed_in INTEGER NOT NULL DEFAULT 0);"
           "CREATE INDEX host_sessions_idle ON host_sessions (last_used);"
           "CREATE INDEX host_sessions_displaced ON host_sessions (signed_in, last_used);"
           "CREATE TABLE host_session_values (id {key}, "
           "session_id VARCHAR(32) NOT NULL REFERENCES host_sessions (id) ON DELETE CASCADE, "
           "name_key TEXT NOT NULL, name TEXT NOT NULL, value TEXT NOT NULL, UNIQUE (session_id, name_key));"
           "CREATE TABLE host_application_values (id {key}, name_key TEXT NOT NULL UNIQUE, name TEXT NOT NULL, "
           "value TEXT NOT NULL);"
           "CREATE TABLE host_counts (name VARCHAR(20) PRIMARY KEY, n BIGINT NOT NULL);"
           "INSERT INTO host_counts (name, n) VALUES ('sessions', 0)"}};
}

std::shared_ptr<Application> make_database_application(const std::string& connection_string) {
  return std::make_shared<DatabaseApplication>(connection_string);
}

// Exists only when the store removes in the background; mutex guards stop.
struct DatabaseSessionStore::Background {
  std::mutex mutex;
  std::condition_variable stopping;
  bool stop = false;
  std::thread thread;
};

DatabaseSessionStore::DatabaseSessionStore(const std::string& connection_string, DatabaseSessionOptions options)
    : database_(db::Database::open(connection_string)), options_(std::move(options)) {
  options_.max_sessions = std::max<std::size_t>(1, options_.max_sessions);
  if (!options_.clock) {
    // Wall-clock time, because last_used is compared by other processes and after restarts, where
    // a steady clock's readings would not be comparable.
    options_.clock = [] {
      return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
    };
  }
  if (!options_.remove_in_background) return;
  background_ = std::make_unique<Background>();
  // The default timeout of 1200 seconds gives a round a minute. Under 20 seconds the whole-number
  // division gives 0, and the floor of one second keeps the thread from spinning.
  const auto pause = std::max<std::chrono::seconds>(std::chrono::seconds(1), options_.idle_timeout / 20);
  // Started last, since the thread uses the database, the options and background_ at once.
  background_->thread = std::thread([this, pause] {
    constexpr std::size_t batch = 500;
    std::unique_lock lock(background_->mutex);
    while (!background_->stopping.wait_for(lock, pause, [this] { return background_->stop; })) {
      // Not held during the database work, so the destructor can set stop meanwhile; the next wait
      // sees it at once.
      lock.unlock();
      try {
        // A full batch means more may be left: 1200 expired sessions go as 500, 500 and 200. Each
        // batch is its own transaction, so a waiting create can get in between.
        while (remove_expired(batch) == batch) {
        }
      } catch (const std::exception&) {
        // The database is away; the next round tries again.
      }
      lock.lock();
    }
  });
}

DatabaseSessionStore::~DatabaseSessionStore() {
  if (!background_) return;
  {
    std::lock_guard lock(background_->mutex);
    // Set under the mutex, or the notification could fall between the thread's test of stop and
    // its sleep, and the join would last a whole pause.
    background_->stop = true;
  }
  background_->stopping.notify_all();
  // The thread uses this object's members, so it must end before they are destroyed.
  background_->thread.join();
}

std::int64_t DatabaseSessionStore::now() const { return options_.clock(); }

std::shared_ptr<SessionState> DatabaseSessionStore::find(std::string_view id) {
  auto rows = database_->query(
      "SELECT s.last_used, s.signed_in, v.name, v.value FROM host_sessions s "
      "LEFT JOIN host_session_values v ON v.session_id = s.id WHERE s.id = ? ORDER BY v.id",
      {Variant(id)});
  if (rows.eof()) return nullptr;
  const std::int64_t now = this->now();
  const std::int64_t last_used = seconds_of(rows.field("last_used"));
  // Tested here as well, since the background thread may not have come round yet. With a timeout
  // of 1200 a session idle for exactly 1200 seconds lives and one idle for 1201 is erased.
  if (now - last_used > options_.idle_timeout.count()) {
    erase(id);
    return nullptr;
  }
  // With a timeout of 1200 the grain is 60: a request 59 seconds after the stored time writes
  // nothing, so a session can expire up to 59 seconds early by its last request.
  if (now - last_used >= std::max<std::int64_t>(1, options_.idle_timeout.count() / 20)) {
    db::update_rows(*database_, "host_sessions", {{"last_used", seconds_value(now)}}, db::equal_to("id", Variant(id)));
  }
  auto session = std::make_shared<DatabaseSession>(std::string(id), database_);
  if (CLng(rows.field("signed_in")) != 0) session->load_signed_in();
  for (; !rows.eof(); rows.move_next()) {
    // A session without values still gives one row from the LEFT JOIN, with a null name.
    if (rows.field("name").is_null()) continue;
    // load, not set, which would write each value straight back to the table.
    session->load(text_of(rows.field("name")), db::value_from_text(text_of(rows.field("value"))));
  }
  return session;
}

std::shared_ptr<SessionState> DatabaseSessionStore::create() {
  const std::int64_t now = this->now();
  std::string id;
  database_->transaction([&](db::Session& s) {
    // Raising the count first locks its row until the transaction ends, so creations in all
    // processes take turns. n already includes the new session: with a maximum of 100000, the
    // 100001st displaces one.
    s.execute("UPDATE host_counts SET n = n + 1 WHERE name = 'sessions'");
    for (auto held = CDbl(s.scalar("SELECT n FROM host_counts WHERE name = 'sessions'"));
         held > static_cast<double>(options_.max_sessions); --held) {
      db::RecordSet displaced = db::first_row(s, "SELECT id FROM host_sessions WHERE signed_in = 0 ORDER BY last_used");
      if (displaced.eof()) displaced = db::first_row(s, "SELECT id FROM host_sessions ORDER BY last_used");
      // No row is left to displace, whatever the count says.
      if (displaced.eof()) break;
      db::delete_rows(s, "host_sessions", db::equal_to("id", displaced["id"]));
      s.execute(lower_count, {Variant(1)});
    }
    // An id already taken inserts no row and another is drawn. A duplicate-key error would instead
    // abort the whole transaction on PostgreSQL. The count was raised outside this loop, so a
    // retry doesn't raise it again.
    do {
      id = random_session_id();
    } while (s.execute("INSERT INTO host_sessions (id, last_used, signed_in) VALUES (?, ?, 0) ON CONFLICT DO NOTHING",
                       {Variant(id), seconds_value(now)}) == 0);
  });
  return std::make_shared<DatabaseSession>(id, database_);
}

void DatabaseSessionStore::erase(std::string_view id) {
  database_->transaction([&](db::Session& s) {
    s.execute(take_count);
    const long removed = db::delete_rows(s, "host_sessions", db::equal_to("id", Variant(id)));
    // An id that is unknown or already removed deletes nothing and must not lower the count.
    if (removed > 0) s.execute(lower_count, {Variant(static_cast<std::int32_t>(removed))});
  });
}

std::size_t DatabaseSessionStore::size() {
  // Reads the kept count rather than counting rows; expired sessions not yet removed are included.
  return static_cast<std::size_t>(CDbl(database_->scalar("SELECT n FROM host_counts WHERE name = 'sessions'")));
}

std::size_t DatabaseSessionStore::remove_expired(std::size_t most) {
  // The same limit as in find: at time 10000 with a timeout of 1200 this is 8800, so a session
  // last used at 8800 stays and one at 8799 goes.
  const std::int64_t oldest_kept = now() - options_.idle_timeout.count();
  long removed = 0;
  database_->transaction([&](db::Session& s) {
    s.execute(take_count);
    const db::Condition idle = db::less_than("last_used", seconds_value(oldest_kept));
    const auto at_most = static_cast<std::int32_t>(most);
    removed = db::delete_rows(s, "host_sessions",
                              db::among_first_rows("id", "host_sessions", idle, "last_used", at_most));
    if (removed > 0) s.execute(lower_count, {Variant(static_cast<std::int32_t>(removed))});
  });
  return static_cast<std::size_t>(removed);
}

}  // namespace lanteva::host
