// The money view's day totals: one per calendar day that has matching
// ledger entries, income and expense summed, in the order the days are
// first met in ascending id. They are read from the days the database
// keeps (ledger_days.h) and held by the request that asked for them, so
// concurrent charts never see each other's.
#pragma once

#include "agents/ledger_days.h"
#include "agents/ledger_filter.h"
#include "platform/db/database.h"

#include <vector>

namespace lanteva::agents {

struct DayTotal {
  Variant income;   // moneyj
  Variant expense;  // moneyc
  DateTime last;    // dtime: the rq of the day's last entry
};

// One request's day totals, from qx to delqx.
struct DayTotals {
  std::vector<DayTotal> days;
};

// The filter's day totals: the sums a scan of its entries in ascending id
// adds up as doubles, each rounded as money.
std::vector<DayTotal> day_totals(db::Database& database, const LedgerFilter& filter);
// The same from the filter's kept days as read at `now` (kept_days_read);
// only a day whose sums are not exact is read again, entry by entry.
std::vector<DayTotal> day_totals(db::Database& database, const LedgerFilter& filter,
                                 const std::vector<KeptDay>& days, DateTime now);

}  // namespace lanteva::agents
