// The money view's day totals: one row of j_pmonjc per calendar day that
// has matching ledger entries, income and expense summed. The rows of one
// request carry its own key, so concurrent charts never see, add to or
// remove each other's rows.
#pragma once

#include "agents/ledger_filter.h"
#include "platform/db/database.h"

#include <string>
#include <vector>

namespace lanteva::agents {

struct DayTotal {
  Variant income;   // moneyj
  Variant expense;  // moneyc
  DateTime last;    // dtime: the rq of the day's last entry
};

// A fresh key for one request's rows.
std::string new_day_totals_key();

// Adds the filter's entries, in ascending id, to the request's day rows;
// first clears rows that requests ended without removing.
void fill_day_totals(db::Database& database, const std::string& key, const LedgerFilter& filter);

// The request's day rows in the order their days were first met.
std::vector<DayTotal> read_day_totals(db::Database& database, const std::string& key);

void clear_day_totals(db::Database& database, const std::string& key);

}  // namespace lanteva::agents
