// Totals of the agents' back-office lists, kept by the database; each
// count's tests are its list's condition, so count and list always agree.
#pragma once

#include "platform/db/kept_count.h"

namespace lanteva::agents {

inline const db::KeptCount withdrawals_count{"agents_withdrawals", "j_tian", {}, {}};

}  // namespace lanteva::agents
