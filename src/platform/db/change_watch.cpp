/*
 * Keeps a shared stamp in step with the database's notifications from a background thread. A
 * connection must have its LISTEN accepted before the stamp gets a value; the thread then sleeps
 * in poll until the socket or the wake pipe has something to read. When the connection ends, the
 * stamp goes back to 0 before the pause that precedes the next attempt.
 */
#include "platform/db/change_watch.h"

#include "platform/db/database.h"

#include <libpq-fe.h>
#include <poll.h>
#include <unistd.h>

#include <memory>

namespace lanteva::db {
namespace {

std::atomic<std::uint64_t> last_stamp{0};

// A server that vanishes without closing the connection (a cut network)
// is noticed within seconds, not at the system's TCP timeout of minutes.
pg_conn* connect_with_keepalives(const std::string& uri) {
  const char* keys[] = {"dbname", "keepalives_idle", "keepalives_interval", "keepalives_count", "tcp_user_timeout",
                        nullptr};
  // The first probe goes out after 5 idle seconds, then one every 2, with 3 left unanswered at
  // most; tcp_user_timeout counts in milliseconds, so 10000 is 10 seconds.
  const char* values[] = {uri.c_str(), "5", "2", "3", "10000", nullptr};
  // The last argument lets libpq expand dbname, so the whole URI is read as a connection string
  // and not as a database's name.
  return PQconnectdbParams(keys, values, 1);
}

struct Finish {
  void operator()(pg_conn* conn) const { PQfinish(conn); }
};
struct Clear {
  void operator()(pg_result* result) const { PQclear(result); }
};

}  // namespace

std::optional<std::uint64_t> ChangeStamp::current() const {
  const std::uint64_t now = stamp_.load(std::memory_order_acquire);
  if (now == 0) return std::nullopt;
  return now;
}

// Incrementing before the store makes the first stamp 1, which leaves 0 free to mean not
// listening.
void ChangeStamp::now_listening() { stamp_.store(++last_stamp, std::memory_order_release); }

void ChangeStamp::changed() {
  std::uint64_t now = stamp_.load(std::memory_order_acquire);
  // A failed exchange reloads now, so a 0 stored meanwhile by not_listening ends the loop; a plain
  // store could overwrite that 0. A retry draws a further number, so stamps may skip values.
  while (now != 0 && !stamp_.compare_exchange_weak(now, ++last_stamp, std::memory_order_acq_rel)) {
  }
}

void ChangeStamp::not_listening() { stamp_.store(0, std::memory_order_release); }

PostgresChangeWatch::PostgresChangeWatch(std::string uri, std::shared_ptr<ChangeStamp> stamp)
    : uri_(std::move(uri)), stamp_(std::move(stamp)) {
  if (::pipe(wake_) != 0) throw DbError("cannot watch the database for changes: no pipe for the watching thread");
  thread_ = std::thread([this] { listen_until_stopped(); });
}

PostgresChangeWatch::~PostgresChangeWatch() {
  stopping_ = true;
  // The flag is set before this write, so the woken thread sees it. Nothing reads the byte, so the
  // pipe stays readable and also cuts short the one-second pause between connections.
  [[maybe_unused]] const auto written = ::write(wake_[1], "x", 1);
  thread_.join();
  ::close(wake_[0]);
  ::close(wake_[1]);
}

void PostgresChangeWatch::listen_until_stopped() {
  while (!stopping_) {
    listen_once();
    stamp_->not_listening();
    pollfd wake{wake_[0], POLLIN, 0};
    ::poll(&wake, 1, 1000);  // a second before connecting again
  }
}

void PostgresChangeWatch::listen_once() {
  const std::unique_ptr<pg_conn, Finish> conn(connect_with_keepalives(uri_));
  if (PQstatus(conn.get()) != CONNECTION_OK) return;
  const std::unique_ptr<pg_result, Clear> listening(PQexec(conn.get(), listen_statement().c_str()));
  if (PQresultStatus(listening.get()) != PGRES_COMMAND_OK) return;
  // Only after LISTEN has succeeded: a stamp given earlier could stay unchanged through a change
  // nobody heard.
  stamp_->now_listening();

  while (!stopping_) {
    pollfd waits[2] = {{PQsocket(conn.get()), POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(waits, 2, -1) < 0) continue;  // a signal
    if (waits[1].revents != 0) return;
    if (PQconsumeInput(conn.get()) == 0 || PQstatus(conn.get()) != CONNECTION_OK) return;
    bool changed = false;
    // The queue is drained first, so three notices read together move the stamp once.
    while (PGnotify* notice = PQnotifies(conn.get())) {
      PQfreemem(notice);
      changed = true;
    }
    if (changed) stamp_->changed();
  }
}

}  // namespace lanteva::db
