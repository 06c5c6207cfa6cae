/*
 * Turns an order line into a credit for the buyer by reading the line, then the hold, then
 * crediting the member, all through one session. A plain return from the transaction body means
 * there is nothing to undo, while NotRefunded carries its outcome out past the rollback. Because
 * the hold is deleted before the credit is tried, each refusal after that delete has to throw.
 */
#include "shop/order_refund.h"

#include "members/member_credit.h"
#include "platform/db/sql_writer.h"

#include <string>

namespace lanteva::shop {
namespace {

// Thrown inside the transaction to undo the claim of the hold.
struct NotRefunded {
  RefundOutcome outcome;
};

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
      if (db::delete_rows(session, "j_pordercha", db::equal_to("id", hold["id"])) != 1) return;
      const auto buyer = TryCLng(hold["userid"]);
      if (!buyer) throw NotRefunded{RefundOutcome::no_buyer};
      const auto held = TryCDbl(hold["jinger"]);
      const auto amount = held ? db::Money::of(*held) : std::nullopt;
      // An amount that does not read as a number gives no_buyer; one that reads but that Money::of
      // refuses gives out_of_range.
      if (!amount) throw NotRefunded{held ? RefundOutcome::out_of_range : RefundOutcome::no_buyer};
      const db::MoneyChange change =
          members::credit_member(session, *buyer, *amount, "购买：" + text_of(line["product_name"]) + "失败").change;
      if (change == db::MoneyChange::no_row) throw NotRefunded{RefundOutcome::no_buyer};
      if (change == db::MoneyChange::out_of_range) throw NotRefunded{RefundOutcome::out_of_range};
      // Clears the flag by which delete_settled_lines chooses its lines.
      db::update_rows(session, "j_porders", {{"product_qn", 0}}, db::equal_to("id", Variant(line_id)));
      outcome = RefundOutcome::refunded;
    });
  } catch (const NotRefunded& refusal) {
    return refusal.outcome;
  }
  return outcome;
}

}  // namespace lanteva::shop
