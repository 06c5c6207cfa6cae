/*
 * Runs single statements and whole transactions on leased connections. A single statement's lease
 * ends with its full expression, so two calls in a row may use different connections, while a
 * transaction keeps one session from begin to commit or rollback. The form with held tables wraps
 * its body in the plain form, so both share the same error handling.
 */
#include "platform/db/database.h"

#include "platform/db/paged_query.h"

#include <algorithm>
#include <vector>

namespace lanteva::db {

Variant Session::scalar(std::string_view sql, const Params& params) {
  RecordSet rows = query(sql, params);
  // Both tests come before front(), which is undefined on an empty column list.
  if (rows.eof() || rows.columns().empty()) return Variant();
  return rows.field(rows.columns().front());
}

long Database::execute(std::string_view sql, const Params& params) { return lease()->execute(sql, params); }

long long Database::insert(std::string_view sql, const Params& params, std::string_view id_column) {
  return lease()->insert(sql, params, id_column);
}

RecordSet Database::query(std::string_view sql, const Params& params) { return lease()->query(sql, params); }

RecordSet Database::query(const Statement& read) { return lease()->query(read); }

RecordSet Database::query_page(std::string_view select_sql, const Params& params, long page_size,
                               long page) {
  return lease()->query_page(select_sql, params, page_size, page);
}

RecordSet Database::list_page(const ListQuery& list, const ListTotal& total, long page_size, long page,
                              const PageForTotal& page_for_total) {
  return lease()->list_page(list, total, page_size, page, page_for_total);
}

std::vector<RecordSet> Database::list_pages(const std::vector<ListPageAsk>& asks) {
  return lease()->list_pages(asks, {});
}

std::vector<RecordSet> Database::list_pages(const std::vector<ListPageAsk>& asks,
                                            const std::vector<Statement>& beside) {
  return lease()->list_pages(asks, beside);
}

Variant Database::scalar(std::string_view sql, const Params& params) { return lease()->scalar(sql, params); }

std::optional<std::uint64_t> Database::change_stamp() const { return std::nullopt; }

void Database::transaction(std::initializer_list<SqlName> held_tables, const std::function<void(Session&)>& body) {
  std::vector<SqlName> tables(held_tables);
  // Sorting by name makes the order independent of the caller: {b, a} and {a, b} both lock a
  // first, then b. A table named twice does no harm, as a transaction does not conflict with its
  // own lock.
  std::sort(tables.begin(), tables.end(), [](SqlName a, SqlName b) { return a.text() < b.text(); });
  transaction([&](Session& session) {
    // SQLite's BEGIN IMMEDIATE already queues every writer. This mode
    // conflicts with every change of the table and with itself, not with
    // plain reads.
    if (session.engine() == Engine::postgresql) {
      // The locks precede the body, so its first read already finds the writers held off.
      // PostgreSQL releases them when the transaction ends, which is why nothing here unlocks. A
      // table's name cannot be a bound value, so it goes in quoted.
      for (const SqlName table : tables) {
        session.execute("LOCK TABLE " + table.quoted() + " IN SHARE ROW EXCLUSIVE MODE");
      }
    }
    body(session);
  });
}

void Database::transaction(const std::function<void(Session&)>& body) {
  const std::shared_ptr<Session> session = lease();
  session->begin();
  try {
    body(*session);
    // The commit stands inside the try because it can fail too, for instance on a write put off
    // until then.
    session->commit();
  } catch (...) {
    try {
      session->roll_back();
    } catch (const DbError&) {
      // The first error is the one to report; a connection still inside a
      // transaction is not reused by the pool.
    }
    // With the inner handler finished, this rethrows the exception that ended the body or the
    // commit, its type unchanged.
    throw;
  }
}

}  // namespace lanteva::db
