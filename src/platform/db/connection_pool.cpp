/*
 * Turns fetched rows into record sets, passes paged reads to the paging functions, and lends
 * connections out as shared pointers whose deleter takes them back. The idle list is what leasing
 * threads share, and its mutex is held just to take from it or add to it.
 */
#include "platform/db/connection_pool.h"

#include "platform/db/list_page.h"

namespace lanteva::db {

RecordSet Connection::query(std::string_view sql, const Params& params) {
  Rows rows = fetch(sql, params);
  return RecordSet(std::move(rows.columns), std::move(rows.values));
}

RecordSet Connection::query(const Statement& read) {
  Rows rows = std::move(fetch_together({read}).at(0));
  return RecordSet(std::move(rows.columns), std::move(rows.values));
}

RecordSet Connection::query_page(std::string_view select_sql, const Params& params, long page_size,
                                 long page) {
  return run_paged_query(*this, select_sql, params, page_size, page);
}

RecordSet Connection::list_page(const ListQuery& list, const ListTotal& total, long page_size, long page,
                                const PageForTotal& page_for_total) {
  return run_list_page(*this, engine(), list, total, page_size, page, page_for_total);
}

std::vector<RecordSet> Connection::list_pages(const std::vector<ListPageAsk>& asks,
                                              const std::vector<Statement>& beside) {
  return run_list_pages(*this, engine(), asks, beside);
}

ConnectionPool::ConnectionPool(Open open) : open_(std::move(open)), shared_(std::make_shared<Shared>()) {}

std::shared_ptr<Session> ConnectionPool::lease() {
  std::unique_ptr<Connection> connection;
  while (!connection) {
    {
      std::lock_guard lock(shared_->mutex);
      if (shared_->idle.empty()) break;
      connection = std::move(shared_->idle.back());
      shared_->idle.pop_back();
    }
    // A closed connection is dropped and the next idle one tried, until one is open or the list is
    // empty.
    if (!connection->still_open()) connection.reset();  // closed outside the lock
  }
  if (!connection) connection = open_();  // outside the lock: connecting can be slow

  Connection* leased = connection.release();
  // The deleter uses the captured Connection pointer, since a Session has no reusable(). If the
  // shared_ptr cannot allocate its control block, it still calls the deleter, so the released
  // connection is not leaked.
  return std::shared_ptr<Session>(leased, [shared = shared_, leased](Session*) {
    std::unique_ptr<Connection> returned(leased);
    if (!returned->reusable()) return;
    {
      std::lock_guard lock(shared->mutex);
      // With 63 idle, this one is kept as the 64th; with 64 already there, it closes. The limit
      // bounds idle connections, not leased ones.
      if (shared->idle.size() < kept_idle) {
        shared->idle.push_back(std::move(returned));
        return;
      }
    }
    // A surplus connection closes here, outside the lock.
  });
}

}  // namespace lanteva::db
