// Handing an order's held payment back to the buyer when one of its lines
// is saved as invalid.
#pragma once

#include "platform/db/database.h"

#include <cstdint>

namespace lanteva::shop {

enum class RefundOutcome {
  refunded,      // the buyer was credited, the hold is gone
  nothing_held,  // no hold for the line's order (handed back before, or never held)
  no_buyer,      // the hold's member is gone: nothing changed, a later save retries
  out_of_range,  // the hold or the buyer's new balance beyond the range of money: nothing changed
};

// In one transaction: the order number comes from the stored line; its
// first hold is claimed by deleting it (so two saves at once cannot both
// find it), the buyer is credited atomically with the movement recorded,
// and the line is marked not settled. Any failure leaves everything as
// it was.
RefundOutcome refund_order_line(db::Database& database, std::int32_t line_id);

}  // namespace lanteva::shop
