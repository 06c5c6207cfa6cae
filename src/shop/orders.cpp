#include "shop/orders.h"

#include "frame/ids.h"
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

std::optional<std::string> seller_name(db::Database& database, const std::string& dlid) {
  if (dlid == "admin") return dlid;
  const auto agent = frame::parse_id(dlid);
  if (!agent) return std::nullopt;
  const db::RecordSet row = database.query("SELECT adname FROM j_admin WHERE id = ?", {Variant(*agent)});
  if (row.eof()) return std::nullopt;
  return text_of(row["adname"]);
}

}  // namespace lanteva::shop
