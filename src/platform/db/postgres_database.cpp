#include "platform/db/postgres_database.h"

#include "platform/db/postgres_session.h"

namespace lanteva::db {

PostgresDatabase::PostgresDatabase(const std::string& uri)
    : pool_([uri] { return std::make_unique<PostgresSession>(uri); }) {
  pool_.lease();
}

}  // namespace lanteva::db
