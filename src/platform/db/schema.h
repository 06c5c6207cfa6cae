// Versioned schema: each subsystem folder lists the steps that create and
// extend its tables, one DDL text for both engines; migrate applies the
// steps not yet recorded in the table schema_steps, in order, each in its
// own transaction.
//
// The few types that differ per engine are written as tokens:
//   {key}       the table's key: a whole number, never reused
//   {datetime}  a date and time (DATETIME text in SQLite, timestamp(0))
//   {money}     an amount of money (double precision on both), as the
//               released steps created them; a money column is made exact
//               by listing it in a step's exact_money (money.h)
// Everything else is written in the SQL both engines share. Triggers are
// the one thing the two cannot say alike: a step that creates them gives
// PostgreSQL its own text, or describes a count (KeptCount) whose triggers
// the schema layer writes for each engine. Changing a column's type is the
// other: a step lists its money columns, and the schema layer writes that
// change for each engine.
#pragma once

#include "platform/db/database.h"
#include "platform/db/kept_count.h"
#include "platform/db/money.h"

#include <string>
#include <string_view>
#include <vector>

namespace lanteva::db {

struct SchemaStep {
  std::string id;   // unique and never changed once released, e.g. "settings.1"
  std::string ddl;  // one or more statements separated by ";", with the tokens above
  // Counts the database keeps from here on, filled from the rows already there.
  std::vector<KeptCount> counts = {};
  // Money columns exact to four decimals from here on: numeric(19,4) on
  // PostgreSQL, stored values rounded on SQLite (whose writers round too).
  std::vector<MoneyColumn> exact_money = {};
  // What PostgreSQL runs in place of ddl, when not empty: its triggers.
  std::string postgres_ddl = {};
  // Re-creates the triggers of every count kept so far as this version of
  // the program writes them; the stored counts stay as they are.
  bool renews_kept_triggers = false;
};

// The DDL as the engine takes it; an unknown {token} is refused.
std::string expand_ddl(std::string_view ddl, Engine engine);

// Returns the ids of the steps applied now.
std::vector<std::string> migrate(Database& database, const std::vector<SchemaStep>& steps);

// The kept counts' own steps: each re-creates every count's triggers once
// the way the program writes them changes.
std::vector<SchemaStep> kept_count_steps();

// Everything migrate runs on a new database of the engine, step ids
// included, so that any change to what it runs changes the text.
std::string fresh_migration_text(const std::vector<SchemaStep>& steps, Engine engine);

}  // namespace lanteva::db
