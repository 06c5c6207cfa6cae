// The statements the SQL writers leave to their callers: a select and a
// delete over a condition of theirs.
#pragma once

#include "platform/db/sql_writer.h"

#include <string>
#include <string_view>

namespace lanteva::activities {

// The rows of `select` (a statement up to its WHERE) that meet the
// condition, in the order of `order_by` when one is given ("ORDER BY id").
inline db::RecordSet query_where(db::Database& database, std::string_view select, const db::Condition& where,
                                 std::string_view order_by = "") {
  std::string sql = std::string(select) + " WHERE " + where.sql;
  if (!order_by.empty()) sql += " " + std::string(order_by);
  return database.query(sql, where.params);
}

// Target is a Database or the Session of a transaction; the rows deleted.
template <class Target>
long delete_where(Target& target, db::SqlName table, const db::Condition& where) {
  return target.execute("DELETE FROM " + table.quoted() + " WHERE " + where.sql, where.params);
}

}  // namespace lanteva::activities
