#include "platform/db/postgres_session.h"

#include "platform/db/numbered_placeholders.h"
#include "platform/db/postgres_values.h"

#include <libpq-fe.h>
#include <poll.h>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <optional>
#include <utility>

namespace lanteva::db {
namespace {

std::string statement_text(std::string_view sql) { return "; statement: " + std::string(sql); }

void ignore_notice(void*, const char*) {}  // "already exists, skipping" and the like

}  // namespace

void PostgresSession::ClearResult::operator()(pg_result* result) const { PQclear(result); }

PostgresSession::PostgresSession(const std::string& uri, std::shared_ptr<ChangeStamp> changes)
    : conn_(PQconnectdb(uri.c_str())), changes_(std::move(changes)) {
  if (PQstatus(conn_) != CONNECTION_OK) {
    // libpq's message names host and port, never the password.
    const std::string message = conn_ ? PQerrorMessage(conn_) : "out of memory";
    PQfinish(conn_);
    throw DbError("PostgreSQL: cannot connect: " + message +
                  "; check the connection string and that the server is running");
  }
  PQsetNoticeProcessor(conn_, ignore_notice, nullptr);
  try {
    if (PQsetClientEncoding(conn_, "UTF8") != 0) {
      throw DbError("PostgreSQL: the server refuses the client encoding UTF8: " +
                    std::string(PQerrorMessage(conn_)));
    }
    // A page's reads are short: compiling one costs more than it saves, and
    // an estimate of many rows (a generic plan's) would start the compiler.
    execute_script("SET DateStyle TO ISO, YMD; SET jit TO off");
    if (changes_) execute_script(listen_statement());
  } catch (...) {
    PQfinish(conn_);
    throw;
  }
}

PostgresSession::~PostgresSession() { PQfinish(conn_); }

void PostgresSession::take_notifications() {
  bool changed = false;
  while (PGnotify* notice = PQnotifies(conn_)) {
    PQfreemem(notice);
    changed = true;
  }
  if (changed && changes_) changes_->changed();
}

void PostgresSession::fail(const pg_result* result, std::string_view sql) const {
  // The primary message only: the detail line repeats key values, and bound
  // values stay out of errors and logs.
  const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
  const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  std::string message = primary ? primary : PQerrorMessage(conn_);
  while (!message.empty() && message.back() == '\n') message.pop_back();
  // A data exception quotes the rejected value: invalid input syntax for
  // type integer: "...".
  if (state && std::string_view(state).starts_with("22")) message = message.substr(0, message.find(": \""));
  if (state) message += " (SQLSTATE " + std::string(state) + ")";
  throw DbError("PostgreSQL: " + message + statement_text(sql));
}

void PostgresSession::make_room(std::size_t coming) {
  if (prepared_.size() + coming > most_kept && PQtransactionStatus(conn_) == PQTRANS_IDLE) {
    run_text("DEALLOCATE ALL");
    prepared_.clear();
  }
}

const PostgresSession::Prepared& PostgresSession::prepared(std::string_view sql) {
  if (auto found = prepared_.find(sql); found != prepared_.end()) return found->second;
  make_room(1);
  const NumberedSql numbered = numbered_placeholders(sql);
  Prepared statement{"lanteva_" + std::to_string(++statements_named_), numbered.placeholders};
  // No parameter types: each value is sent as text of unknown type and
  // takes the type of the column or operator it meets.
  const Result result(PQprepare(conn_, statement.name.c_str(), numbered.text.c_str(), 0, nullptr));
  if (PQresultStatus(result.get()) != PGRES_COMMAND_OK) fail(result.get(), sql);
  return prepared_.emplace(std::string(sql), std::move(statement)).first->second;
}

void PostgresSession::forget(const std::string& sql) {
  const auto found = prepared_.find(sql);
  if (found == prepared_.end()) return;
  const std::string name = found->second.name;
  prepared_.erase(found);
  run_text("DEALLOCATE " + name);
}

namespace {

// The values as libpq takes them: text, or null.
struct BoundValues {
  BoundValues(std::string_view sql, const Params& params) {
    texts.reserve(params.size());
    for (std::size_t i = 0; i < params.size(); ++i) {
      texts.push_back(parameter_text(params[i], static_cast<int>(i + 1), sql));
    }
    values.reserve(texts.size());
    for (const auto& text : texts) values.push_back(text ? text->c_str() : nullptr);
  }
  int count() const { return static_cast<int>(values.size()); }

  std::vector<std::optional<std::string>> texts;
  std::vector<const char*> values;
};

bool succeeded(const pg_result* result) {
  const ExecStatusType status = PQresultStatus(result);
  return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

Rows rows_of(const pg_result* result) {
  Rows rows;
  const int columns = PQnfields(result);
  const int count = PQntuples(result);
  std::vector<unsigned int> types;
  types.reserve(static_cast<std::size_t>(columns));
  for (int c = 0; c < columns; ++c) {
    rows.columns.emplace_back(PQfname(result, c));
    types.push_back(PQftype(result, c));
  }
  rows.values.reserve(static_cast<std::size_t>(count));
  for (int r = 0; r < count; ++r) {
    std::vector<Variant> row;
    row.reserve(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c) {
      // A null is empty text: only an empty value needs asking which it is.
      const auto length = static_cast<std::size_t>(PQgetlength(result, r, c));
      if (length == 0 && PQgetisnull(result, r, c)) {
        row.push_back(Variant::null());
      } else {
        row.push_back(column_value(types[static_cast<std::size_t>(c)], {PQgetvalue(result, r, c), length}));
      }
    }
    rows.values.push_back(std::move(row));
  }
  return rows;
}

}  // namespace

const PostgresSession::Prepared& PostgresSession::prepared_for(std::string_view sql, const Params& params) {
  const Prepared& statement = prepared(sql);
  if (statement.placeholders != static_cast<int>(params.size())) {
    throw DbError("PostgreSQL: the statement has " + std::to_string(statement.placeholders) +
                  " placeholders but " + std::to_string(params.size()) + " values were given" + statement_text(sql));
  }
  return statement;
}

PostgresSession::Result PostgresSession::run(std::string_view sql, const Params& params) {
  for (int attempt = 0;; ++attempt) {
    Result result = run_once(sql, params);
    if (succeeded(result.get())) return result;
    // A table changed under a held statement so that its result has other
    // columns: prepare it again, once, where no transaction was spoilt.
    const char* state = PQresultErrorField(result.get(), PG_DIAG_SQLSTATE);
    const bool stale = state && std::string_view(state) == "0A000";
    if (stale && attempt == 0 && PQtransactionStatus(conn_) == PQTRANS_IDLE) {
      forget(std::string(sql));
      continue;
    }
    fail(result.get(), sql);
  }
}

PostgresSession::Result PostgresSession::run_once(std::string_view sql, const Params& params) {
  std::vector<Step> steps;
  plan_as(Planning::own, params, steps);
  if (steps.empty() && !unsent()) {
    const BoundValues bound(sql, params);
    const Prepared& statement = prepared_for(sql, params);
    Result result(PQexecPrepared(conn_, statement.name.c_str(), bound.count(), bound.values.data(), nullptr,
                                 nullptr, 0));
    take_notifications();
    return result;
  }
  steps.push_back({sql, &params});
  std::vector<Result> results = pipeline(steps);
  if (!succeeded(results.front().get())) fail(results.front().get(), steps.front().sql);
  return std::move(results.back());
}

long PostgresSession::execute(std::string_view sql, const Params& params) {
  const Result result = run(sql, params);
  const std::string_view changed = PQcmdTuples(result.get());
  long rows = 0;
  std::from_chars(changed.data(), changed.data() + changed.size(), rows);
  return rows;
}

void PostgresSession::execute_later(std::string_view sql, const Params& params) {
  if (transaction_ == Transaction::none) {
    execute(sql, params);
    return;
  }
  prepared_for(sql, params);  // a statement the server refuses fails at its call
  pending_.push_back({std::string(sql), params});
}

long long PostgresSession::insert(std::string_view sql, const Params& params, std::string_view id_column) {
  const std::string returning = std::string(sql) + " RETURNING " + std::string(id_column);
  const Result result = run(returning, params);
  if (PQntuples(result.get()) != 1 || PQgetisnull(result.get(), 0, 0)) {
    throw DbError("PostgreSQL: the insert returned no id; is " + std::string(id_column) +
                  " the table's key?" + statement_text(returning));
  }
  const std::string_view id = PQgetvalue(result.get(), 0, 0);
  long long value = 0;
  std::from_chars(id.data(), id.data() + id.size(), value);
  return value;
}

void PostgresSession::execute_script(std::string_view sql) {
  if (unsent()) pipeline({});
  run_text(sql);
}

void PostgresSession::run_text(std::string_view sql) {
  const std::string text(sql);
  const Result result(PQexec(conn_, text.c_str()));
  take_notifications();
  if (!succeeded(result.get())) fail(result.get(), sql);
}

bool PostgresSession::reusable() const {
  return PQstatus(conn_) == CONNECTION_OK && PQtransactionStatus(conn_) == PQTRANS_IDLE &&
         PQpipelineStatus(conn_) == PQ_PIPELINE_OFF && transaction_ == Transaction::none;
}

bool PostgresSession::still_open() {
  // An idle connection has nothing to read but notifications, or the
  // server's goodbye and then the end of the stream, which libpq finds only
  // on a read of its own; polled without waiting.
  pollfd socket{PQsocket(conn_), POLLIN, 0};
  while (PQstatus(conn_) == CONNECTION_OK && ::poll(&socket, 1, 0) > 0) {
    if (PQconsumeInput(conn_) == 0) break;
    take_notifications();
  }
  return PQstatus(conn_) == CONNECTION_OK;
}

void PostgresSession::plan_as(Planning wanted, const Params& params, std::vector<Step>& steps) {
  if (planning_ == wanted || params.empty()) return;
  steps.push_back({wanted == Planning::generic ? "SET plan_cache_mode TO force_generic_plan" : "RESET plan_cache_mode"});
  planning_ = wanted;
}

void PostgresSession::begin() { transaction_ = Transaction::not_begun; }

void PostgresSession::commit() {
  // Nothing ran: there is nothing to commit, and no BEGIN was sent.
  if (transaction_ == Transaction::not_begun && pending_.empty()) {
    transaction_ = Transaction::none;
    return;
  }
  const std::vector<Result> results = pipeline({{"COMMIT"}});
  if (!succeeded(results.front().get())) fail(results.front().get(), "COMMIT");
  transaction_ = Transaction::none;
}

void PostgresSession::roll_back() {
  pending_.clear();
  planning_ = Planning::unknown;  // a SET inside the transaction goes with it
  const bool begun = transaction_ == Transaction::begun;
  transaction_ = Transaction::none;
  if (begun) run_text("ROLLBACK");
}

Rows PostgresSession::fetch(std::string_view sql, const Params& params) { return rows_of(run(sql, params).get()); }

void PostgresSession::send_step(const Step& step) {
  int sent = 0;
  if (step.params) {
    const BoundValues bound(step.sql, *step.params);
    const Prepared& statement = prepared_for(step.sql, *step.params);
    sent = PQsendQueryPrepared(conn_, statement.name.c_str(), bound.count(), bound.values.data(), nullptr, nullptr, 0);
  } else {
    const std::string text(step.sql);
    sent = PQsendQueryParams(conn_, text.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0);
  }
  if (sent != 1) fail(nullptr, step.sql);
}

std::vector<PostgresSession::Result> PostgresSession::pipeline(const std::vector<Step>& steps) {
  // A failed step rolls back what the steps before it changed, the
  // planning too; so may one never sent.
  try {
    std::vector<Result> results = exchange(steps);
    if (!std::ranges::all_of(results, [](const Result& result) { return succeeded(result.get()); })) {
      planning_ = Planning::unknown;
    }
    return results;
  } catch (...) {
    planning_ = Planning::unknown;
    throw;
  }
}

std::vector<PostgresSession::Result> PostgresSession::exchange(const std::vector<Step>& steps) {
  const std::vector<Pending> ahead = std::exchange(pending_, {});
  std::vector<Step> all;
  all.reserve(1 + ahead.size() + steps.size());
  if (transaction_ == Transaction::not_begun) {
    all.push_back({"BEGIN"});
    transaction_ = Transaction::begun;
  }
  for (const Pending& write : ahead) all.push_back({write.sql, &write.params});
  const std::size_t sent_ahead = all.size();
  all.insert(all.end(), steps.begin(), steps.end());
  if (all.empty()) return {};

  // Prepared before the pipeline: a statement is prepared on its first use.
  make_room(all.size());
  for (const Step& step : all) {
    if (step.params) prepared_for(step.sql, *step.params);
  }
  if (PQenterPipelineMode(conn_) != 1) fail(nullptr, all.front().sql);
  std::vector<Result> results;
  results.reserve(all.size());
  try {
    for (const Step& step : all) send_step(step);
    if (PQpipelineSync(conn_) != 1) fail(nullptr, all.front().sql);
    for (std::size_t i = 0; i < all.size(); ++i) {
      results.emplace_back(PQgetResult(conn_));
      while (Result rest{PQgetResult(conn_)}) {}  // the end of this step's results
    }
    const Result synced(PQgetResult(conn_));
    if (PQresultStatus(synced.get()) != PGRES_PIPELINE_SYNC) fail(synced.get(), all.front().sql);
  } catch (...) {
    PQexitPipelineMode(conn_);
    throw;
  }
  if (PQexitPipelineMode(conn_) != 1) fail(nullptr, all.front().sql);
  take_notifications();
  // A failure among them aborted what came after: that one is the cause.
  for (std::size_t i = 0; i < sent_ahead; ++i) {
    if (!succeeded(results[i].get())) fail(results[i].get(), all[i].sql);
  }
  results.erase(results.begin(), results.begin() + static_cast<std::ptrdiff_t>(sent_ahead));
  return results;
}

std::vector<Rows> PostgresSession::fetch_together(const std::vector<Statement>& reads) {
  // Reads planned once go after a SET, the others after a RESET (back to
  // the connection's own planning), each only where the server plans
  // otherwise: a run of list pages sends one SET.
  std::vector<Step> steps;
  std::vector<std::size_t> read_at;
  for (const Statement& read : reads) {
    plan_as(read.planned_once ? Planning::generic : Planning::own, read.params, steps);
    read_at.push_back(steps.size());
    steps.push_back({read.sql, &read.params});
  }
  const std::vector<Result> results = pipeline(steps);
  for (std::size_t i = 0; i < results.size(); ++i) {
    if (succeeded(results[i].get())) continue;
    // Inside a transaction the first failure spoilt it: report that one.
    if (PQtransactionStatus(conn_) == PQTRANS_INERROR) fail(results[i].get(), steps[i].sql);
    return RowSource::fetch_together(reads);
  }
  std::vector<Rows> rows;
  rows.reserve(reads.size());
  for (const std::size_t at : read_at) rows.push_back(rows_of(results[at].get()));
  return rows;
}

}  // namespace lanteva::db
