#include "platform/db/schema.h"

#include <set>

namespace lanteva::db {
namespace {

// Serialises migrations of one PostgreSQL database across processes; any
// fixed number that no other part of the program uses as an advisory lock.
constexpr int schema_lock_key = 7315201;

const char* steps_table_sql(Engine engine) {
  return engine == Engine::sqlite ? "CREATE TABLE IF NOT EXISTS schema_steps ("
                                    "id TEXT PRIMARY KEY, applied_at DATETIME NOT NULL)"
                                  : "CREATE TABLE IF NOT EXISTS schema_steps ("
                                    "id text PRIMARY KEY, applied_at timestamp(0) NOT NULL)";
}

// Inside a transaction: from here on, no other process migrates this
// database until we commit. SQLite's BEGIN IMMEDIATE has already done it.
void hold_schema_lock(Session& session) {
  if (session.engine() == Engine::postgresql) {
    session.query("SELECT pg_advisory_xact_lock(?)", {schema_lock_key});
  }
}

bool recorded(Session& session, const std::string& step_id) {
  return !session.query("SELECT id FROM schema_steps WHERE id = ?", {step_id}).eof();
}

}  // namespace

std::vector<std::string> migrate(Database& database, const std::vector<SchemaStep>& steps) {
  database.transaction([&](Session& session) {
    hold_schema_lock(session);
    session.execute_script(steps_table_sql(session.engine()));
  });

  std::set<std::string> applied;
  for (RecordSet rows = database.query("SELECT id FROM schema_steps"); !rows.eof(); rows.move_next()) {
    applied.insert(rows["id"].as_string());
  }

  std::vector<std::string> applied_now;
  for (const SchemaStep& step : steps) {
    if (applied.count(step.id) != 0) continue;
    database.transaction([&](Session& session) {
      hold_schema_lock(session);
      // Another process may have applied it since we looked.
      if (recorded(session, step.id)) return;
      try {
        session.execute_script(session.engine() == Engine::sqlite ? step.sqlite_sql : step.postgres_sql);
      } catch (const DbError& error) {
        throw DbError("schema step " + step.id + " failed, nothing of it is applied: " + error.what());
      }
      session.execute("INSERT INTO schema_steps (id, applied_at) VALUES (?, ?)", {step.id, Now()});
      applied_now.push_back(step.id);
    });
  }
  return applied_now;
}

}  // namespace lanteva::db
