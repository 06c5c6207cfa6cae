/*
 * Deletes order lines in bulk, restores remarks to their typed form and looks up seller names for
 * the order pages. Both deletes join their own test with the shared not_held condition, so the
 * database checks for a hold within the delete itself. The name lookup skips dlid values that are
 * no id before it builds its statement.
 */
#include "shop/orders.h"

#include "frame/ids.h"
#include "platform/db/paged_query.h"
#include "platform/db/sql_writer.h"
#include "platform/vb_text.h"

namespace lanteva::shop {
namespace {

// A line whose order is held for a refund stays.
const db::Condition not_held("NOT EXISTS (SELECT 1 FROM j_pordercha WHERE j_pordercha.order_number = "
                             "j_porders.order_number)");

}  // namespace

void delete_invalid_lines(db::Database& database) {
  db::delete_rows(database, "j_porders",
                  db::Condition("(dianqn = 'yes' AND dianun = 'ope') OR order_cw = 1") && not_held);
}

void delete_settled_lines(db::Database& database) {
  db::delete_rows(database, "j_porders", db::equal_to("product_qn", 1) && not_held);
}

// For example, "it''s<br>ok" becomes "it's", a CR and "ok".
std::string remark_as_typed(const std::string& stored) { return Replace(Replace(stored, "''", "'"), "<br>", "\r"); }

std::map<std::int32_t, std::string> seller_names(db::Database& database, const std::vector<std::string>& dlids,
                                                 std::size_t places) {
  db::Params agents;
  for (const std::string& dlid : dlids) {
    if (const auto agent = frame::parse_id(dlid)) agents.emplace_back(*agent);
  }
  std::map<std::int32_t, std::string> names;
  // A page without a single numeric dlid needs no query.
  if (agents.empty()) return names;
  const db::Condition named = db::one_of_places("id", std::move(agents), places);
  const db::Statement lookup{
      .sql = "SELECT id, adname FROM j_admin WHERE " + named.text(), .params = named.params, .planned_once = true};
  for (db::RecordSet row = database.query(lookup); !row.eof(); row.move_next()) {
    names.emplace(CLng(row["id"]), text_of(row["adname"]));
  }
  return names;
}

}  // namespace lanteva::shop
