// Crediting a member: the balance change and its account movement, written
// together. The top-up page and the shop's refund both go through here.
#pragma once

#include "platform/db/database.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace lanteva::members {

// Adds amount (negative lowers it) to the member's balance zj, a balance
// without value counting as 0, and records one credit movement (leibie 2,
// reason 1) carrying the description and the balance as stored after the
// change. Run it inside the caller's transaction, so that the balance
// never changes without its movement; the update is atomic, so concurrent
// credits all count. Gives the new balance, or nothing when no member has
// that id (then nothing is written).
std::optional<double> credit_member(db::Session& session, std::int32_t member, double amount,
                                    std::string_view description);

}  // namespace lanteva::members
