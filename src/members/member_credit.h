// Crediting a member: the balance change and its account movement, written
// together. The top-up page and the shop's refund both go through here.
#pragma once

#include "platform/db/database.h"
#include "platform/db/money.h"

#include <cstdint>
#include <string_view>

namespace lanteva::members {

constexpr db::MoneyColumn member_balance{"j_user", "zj"};

struct Credit {
  db::MoneyChange change;  // no_row: no member has the id
  double balance = 0;      // when done: the balance as stored after the change
};

// Adds amount (negative lowers it) to the member's balance zj, a balance
// without value counting as 0, and records one credit movement (leibie 2,
// reason 1) carrying the description and the balance as stored after the
// change. Run it inside the caller's transaction, so that the balance
// never changes without its movement; the update is atomic, so concurrent
// credits all count. Nothing is written when no member has the id or when
// the balance would leave the range of money.
Credit credit_member(db::Session& session, std::int32_t member, db::Money amount, std::string_view description);

}  // namespace lanteva::members
