// A select over a condition of the SQL writers.
#pragma once

#include "platform/db/sql_writer.h"

#include <string>
#include <string_view>

namespace lanteva::activities {

// The rows of `select` (a statement up to its WHERE) that meet the
// condition, in the order of `order_by` when one is given ("ORDER BY id").
inline db::RecordSet query_where(db::Database& database, std::string_view select, const db::Condition& where,
                                 std::string_view order_by = "") {
  std::string sql = std::string(select) + " WHERE " + where.text();
  if (!order_by.empty()) sql += " " + std::string(order_by);
  return database.query(sql, where.params);
}

}  // namespace lanteva::activities
