/*
 * Gives the pooled sessions and the change watch one shared stamp.
 */
#include "platform/db/postgres_database.h"

#include "platform/db/postgres_session.h"

namespace lanteva::db {

// changes_ must stay declared before pool_ and watch_, whose initialisers read it.
PostgresDatabase::PostgresDatabase(const std::string& uri)
    : changes_(std::make_shared<ChangeStamp>()),
      pool_([uri, changes = changes_] { return std::make_unique<PostgresSession>(uri, changes); }),
      watch_(uri, changes_) {
  pool_.lease();
}

}  // namespace lanteva::db
