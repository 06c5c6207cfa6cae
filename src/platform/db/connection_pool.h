// Connections shared by many threads: a lease takes an idle connection or
// opens a new one, and hands it back when the lease goes. The pool grows as
// needed, so a thread never waits for another's lease (a transaction body
// that leases again cannot dead-lock); it keeps a few idle ones for reuse.
#pragma once

#include "platform/db/database.h"
#include "platform/db/paged_query.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace lanteva::db {

// A Session that knows whether it can serve the next lease. Engines supply
// fetch; reading a record set and a page of one is the same for both.
class Connection : public Session, protected RowSource {
 public:
  RecordSet query(std::string_view sql, const Params& params = {}) override;
  RecordSet query(const Statement& read) override;
  RecordSet query_page(std::string_view select_sql, const Params& params, long page_size,
                       long page) override;
  RecordSet list_page(const ListQuery& list, const ListTotal& total, long page_size, long page,
                      const PageForTotal& page_for_total) override;
  std::vector<RecordSet> list_pages(const std::vector<ListPageAsk>& asks,
                                    const std::vector<Statement>& beside) override;
  // False once broken or left inside a transaction: the pool closes it.
  virtual bool reusable() const = 0;
  // Asked of an idle connection before it is leased again: false when its
  // server has closed it meanwhile (restarted, say), so that no request
  // fails on a connection that was dead before it began.
  virtual bool still_open() { return true; }
};

class ConnectionPool {
 public:
  using Open = std::function<std::unique_ptr<Connection>()>;
  // As many as the default page workers on PostgreSQL (configuration.cpp).
  static constexpr std::size_t kept_idle = 64;

  explicit ConnectionPool(Open open);
  std::shared_ptr<Session> lease();

 private:
  struct Shared {
    std::mutex mutex;
    std::vector<std::unique_ptr<Connection>> idle;
  };
  Open open_;
  std::shared_ptr<Shared> shared_;  // outlives the pool while leases are out
};

}  // namespace lanteva::db
