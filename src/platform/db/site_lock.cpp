#include "platform/db/site_lock.h"

#include "platform/db/postgres_session.h"

namespace lanteva::db {

namespace {

// The first half of the two-part advisory key marks the lock as ours; the
// second tells schemas apart.
constexpr const char* lock_sql = "SELECT pg_advisory_lock(1818324598, hashtext(current_schema()))";
constexpr const char* unlock_sql = "SELECT pg_advisory_unlock(1818324598, hashtext(current_schema()))";

}  // namespace

SiteLock::SiteLock(std::string connection_string) : connection_string_(std::move(connection_string)) {
  if (!connection_string_.starts_with("postgresql://") && !connection_string_.starts_with("postgres://")) {
    throw DbError("a lock shared by several server processes needs a PostgreSQL database");
  }
}

SiteLock::~SiteLock() = default;

void SiteLock::acquire() {
  if (connection_ && !connection_->reusable()) connection_.reset();
  if (!connection_) connection_ = std::make_unique<PostgresSession>(connection_string_);
  try {
    connection_->query(lock_sql);
  } catch (...) {
    connection_.reset();  // whatever state it is in, nothing holds the lock once it is closed
    throw;
  }
}

void SiteLock::release() {
  if (!connection_) return;
  try {
    auto released = connection_->query(unlock_sql);
    if (!released.eof() && released.field("pg_advisory_unlock") == Variant(true)) return;
  } catch (...) {
  }
  connection_.reset();
}

}  // namespace lanteva::db
