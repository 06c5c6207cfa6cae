#include "shop/orders.h"

#include "frame/ids.h"
#include "platform/db/sql_writer.h"
#include "platform/vb_text.h"

namespace lanteva::shop {
namespace {

constexpr const char* without_hold =
    " AND NOT EXISTS (SELECT 1 FROM j_pordercha WHERE j_pordercha.order_number = j_porders.order_number)";

}  // namespace

void delete_invalid_lines(db::Database& database) {
  database.execute(std::string("DELETE FROM j_porders WHERE ((dianqn = 'yes' AND dianun = 'ope') OR order_cw = 1)") +
                   without_hold);
}

void delete_settled_lines(db::Database& database) {
  database.execute(std::string("DELETE FROM j_porders WHERE product_qn = 1") + without_hold);
}

std::string remark_as_typed(const std::string& stored) { return Replace(Replace(stored, "''", "'"), "<br>", "\r"); }

std::map<std::int32_t, std::string> seller_names(db::Database& database, const std::vector<std::string>& dlids) {
  db::Params agents;
  for (const std::string& dlid : dlids) {
    if (const auto agent = frame::parse_id(dlid)) agents.emplace_back(*agent);
  }
  std::map<std::int32_t, std::string> names;
  if (agents.empty()) return names;
  const db::Condition named = db::one_of("id", std::move(agents));
  for (db::RecordSet row = database.query("SELECT id, adname FROM j_admin WHERE " + named.sql, named.params); !row.eof();
       row.move_next()) {
    names.emplace(CLng(row["id"]), text_of(row["adname"]));
  }
  return names;
}

}  // namespace lanteva::shop
