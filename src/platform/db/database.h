// One database reached through a connection string: "sqlite:PATH" (the
// embedded default) or a PostgreSQL URI "postgresql://...". Statements use
// "?" placeholders; every value is bound, never spliced into the text.
#pragma once

#include "platform/db/record_set.h"
#include "platform/db/sql_name.h"
#include "platform/variant.h"

#include <concepts>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lanteva::db {

enum class Engine { sqlite, postgresql };
struct ListQuery;  // list_page.h
struct ListTotal;
struct ListPageAsk;
struct Statement;  // paged_query.h
using Params = std::vector<Variant>;
// The page a list shows for its total, in place of the one asked for (a
// request past the last that shows the last page, say). A rule that says it
// is one of the two usual ones lets PostgreSQL read the page it moves to
// with the count, in one round trip.
struct PageForTotal {
  // The asked page where it holds rows or the list has none; otherwise,
  // as the rule says, whatever page, the last or the first.
  enum class Past { any_page, last_page, first_page };

  PageForTotal() = default;
  template <std::invocable<long> Rule>
  PageForTotal(Rule rule, Past past = Past::any_page) : rule(std::move(rule)), past(past) {}

  explicit operator bool() const { return static_cast<bool>(rule); }
  long operator()(long total) const { return rule(total); }

  std::function<long(long total)> rule;
  Past past = Past::any_page;
};

// A failure of the database or of a statement, with the engine's message.
class DbError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One connection's statements; what a transaction body gets.
class Session {
 public:
  virtual ~Session() = default;
  virtual Engine engine() const = 0;
  // Rows changed by an INSERT, UPDATE or DELETE.
  virtual long execute(std::string_view sql, const Params& params = {}) = 0;
  // A write whose count nobody reads. Inside a transaction PostgreSQL sends
  // it with the next statement or the commit, in one round trip, and its
  // failure raises there (and rolls the transaction back); elsewhere it
  // runs at once.
  virtual void execute_later(std::string_view sql, const Params& params = {}) = 0;
  // An INSERT; returns the new row's id (the table's key column id_column).
  virtual long long insert(std::string_view sql, const Params& params, std::string_view id_column) = 0;
  virtual RecordSet query(std::string_view sql, const Params& params = {}) = 0;
  // A read planned as it says: a lookup of one shape whatever its values
  // keeps one plan on PostgreSQL, and costs no change of the planning
  // beside the lists of a page.
  virtual RecordSet query(const Statement& read) = 0;
  // One page of a list: runs a count over select_sql and the select with
  // LIMIT/OFFSET; pages below 1 count as 1; a page past the last gives no rows.
  virtual RecordSet query_page(std::string_view select_sql, const Params& params, long page_size,
                               long page) = 0;
  // One page of a list newest first, its total from a kept count where one
  // serves (list_page.h); pages below 1 count as 1; with page_for_total,
  // the page it names for the total.
  virtual RecordSet list_page(const ListQuery& list, const ListTotal& total, long page_size, long page,
                              const PageForTotal& page_for_total = {}) = 0;
  // The pages of several lists one page shows, read together, and beside
  // their first reads the reads `beside` (which depend on no list's
  // answer): on PostgreSQL one round trip for all where each list needs
  // one. The pages come first, then a record set of each read of `beside`.
  virtual std::vector<RecordSet> list_pages(const std::vector<ListPageAsk>& asks,
                                            const std::vector<Statement>& beside) = 0;
  // The first column of the first row, or Empty when there is no row.
  Variant scalar(std::string_view sql, const Params& params = {});
  // Statements separated by ";", with no values to bind: schema steps.
  virtual void execute_script(std::string_view sql) = 0;

 protected:
  // The bounds of Database::transaction. PostgreSQL sends its BEGIN with
  // the first statement and its COMMIT with the writes left to send, and a
  // transaction that ran nothing costs no round trip.
  friend class Database;
  virtual void begin() = 0;
  virtual void commit() = 0;
  virtual void roll_back() = 0;
};

class Database {
 public:
  // The pool for a connection string, shared by every caller in the process.
  static std::shared_ptr<Database> open(const std::string& connection_string);
  // Drops the shared pool of a connection string; its connections close when
  // the last holder lets go. For tests and for switching databases.
  static void close(const std::string& connection_string);

  virtual ~Database() = default;
  virtual Engine engine() const = 0;

  // Each call leases a pooled connection for one statement.
  long execute(std::string_view sql, const Params& params = {});
  long long insert(std::string_view sql, const Params& params, std::string_view id_column);
  RecordSet query(std::string_view sql, const Params& params = {});
  RecordSet query(const Statement& read);
  RecordSet query_page(std::string_view select_sql, const Params& params, long page_size, long page);
  RecordSet list_page(const ListQuery& list, const ListTotal& total, long page_size, long page,
                      const PageForTotal& page_for_total = {});
  std::vector<RecordSet> list_pages(const std::vector<ListPageAsk>& asks);
  std::vector<RecordSet> list_pages(const std::vector<ListPageAsk>& asks, const std::vector<Statement>& beside);
  Variant scalar(std::string_view sql, const Params& params = {});

  // Runs body on one connection inside BEGIN/COMMIT, for writes that belong
  // together; an exception rolls back and passes on. The body must use the Session it is given: a statement on
  // the Database itself takes another connection, outside the transaction.
  void transaction(const std::function<void(Session&)>& body);
  // A transaction whose reads decide its writes (a name already taken, the
  // last administrator, a row that must not exist yet): the writers of each
  // table named wait from its start until it ends, while reads stay free,
  // so what the body read still holds when it writes. A plain transaction
  // under PostgreSQL's READ COMMITTED lets another writer in between.
  // The holds are taken in one order, so two such transactions never wait
  // on each other in a ring.
  void transaction(std::initializer_list<SqlName> held_tables, const std::function<void(Session&)>& body);

  // A stamp that moves whenever a trigger of the schema announces a change,
  // made by this process or another (change_watch.h). None where nothing
  // listens (SQLite, or a PostgreSQL watch not listening yet or cut off):
  // then nothing may be answered from what was kept.
  virtual std::optional<std::uint64_t> change_stamp() const;

 protected:
  // Lease a connection; it returns to the pool when the pointer goes.
  virtual std::shared_ptr<Session> lease() = 0;
};

}  // namespace lanteva::db
