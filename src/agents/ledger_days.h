// The agents' ledger j_pmoney kept per calendar day by triggers, for every
// selection the money view offers (all agents, one agent, a province, a
// city, a district): each day's entries, its whole-yuan income and expense,
// the first and the last entry by id and the last one's time; and each
// day's entries per block of ids, from which a deep page of the ledger
// finds its first row. A view reads a few rows per day instead of every
// entry.
#pragma once

#include "agents/ledger_filter.h"
#include "platform/db/list_page.h"
#include "platform/db/schema.h"

#include <cstdint>
#include <vector>

namespace lanteva::agents {

// The schema step that brings the kept days, filled from the entries already there.
db::SchemaStep ledger_days_step(std::string id);

// One kept day of a selection; sums are whole yuan.
struct KeptDay {
  DateTime day;
  std::int64_t entries = 0, income = 0, expense = 0;
  // The day's sums are those of its entries added as doubles in id order
  // only when every "jz" and "cz" entry was a whole number of yuan within
  // the range of money and their magnitudes add up below 2^53.
  std::int64_t magnitude = 0, inexact = 0;
  Variant last;  // the rq of the day's entry of the highest id
};

bool sums_exact(const KeptDay& day);

// The selection's days from first_day up to (not including) before, in the
// order of their first entries' ids.
std::vector<KeptDay> kept_days(db::Database& database, const LedgerFilter& filter, DateTime now);
// The same read, to send beside the ledger's page, and its rows as kept days.
db::Statement kept_days_read(const LedgerFilter& filter, DateTime now);
std::vector<KeptDay> kept_days(db::RecordSet rows);

// The ledger's total from the kept days, and its deep pages from their blocks.
db::ListTotal ledger_total(const LedgerFilter& filter, DateTime now);

// The entries of the list, oldest first: those of ledger_condition, the
// first page read by id from the days' first entry, every other from the
// block its kept blocks name. The dates are compared through COALESCE so
// that no engine reads them through the date index, which would sort the
// whole range for a page of it.
db::Condition ledger_list_condition(const LedgerFilter& filter, DateTime now);

}  // namespace lanteva::agents
