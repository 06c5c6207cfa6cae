#include "shop/order_refund.h"

#include "members/member_credit.h"

#include <string>

namespace lanteva::shop {
namespace {

// Thrown inside the transaction to undo the claim of the hold.
struct BuyerMissing {};

}  // namespace

RefundOutcome refund_order_line(db::Database& database, std::int32_t line_id) {
  RefundOutcome outcome = RefundOutcome::nothing_held;
  try {
    database.transaction([&](db::Session& session) {
      const db::RecordSet line =
          session.query("SELECT order_number, product_name FROM j_porders WHERE id = ?", {Variant(line_id)});
      if (line.eof()) return;
      const db::RecordSet hold = session.query(
          "SELECT id, userid, jinger FROM j_pordercha WHERE order_number = ? ORDER BY id", {line["order_number"]});
      if (hold.eof()) return;
      // The claim: of two saves at once, only one deletes the row.
      if (session.execute("DELETE FROM j_pordercha WHERE id = ?", {hold["id"]}) != 1) return;
      const auto buyer = TryCLng(hold["userid"]);
      const auto amount = TryCDbl(hold["jinger"]);
      if (!buyer || !amount ||
          !members::credit_member(session, *buyer, *amount, "购买：" + text_of(line["product_name"]) + "失败")) {
        throw BuyerMissing{};
      }
      session.execute("UPDATE j_porders SET product_qn = 0 WHERE id = ?", {Variant(line_id)});
      outcome = RefundOutcome::refunded;
    });
  } catch (const BuyerMissing&) {
    return RefundOutcome::no_buyer;
  }
  return outcome;
}

}  // namespace lanteva::shop
