// Which of the agents' ledger entries the money view sums and lists: one
// agent, or a region, or all agents, over a range of calendar days.
#pragma once

#include "frame/setup.h"
#include "platform/date_time.h"
#include "platform/db/sql_writer.h"

#include <optional>
#include <string>

namespace lanteva::agents {

struct LedgerFilter {
  std::string agent;  // an agent's id as dlid holds it; when set, the region is not looked at
  std::string province, city, district;
  // The first and the last day chosen, both or neither: neither gives the
  // 29 days that end yesterday.
  std::optional<DateTime> first_day, last_day;
};

// The filter of this request: the agent key from the component's id, the
// region keys by GGG, the range from the combined lookup of "rq1" and
// "rq2". A range that is not two dates gives the default range.
LedgerFilter read_ledger_filter(setup& component);

// The days the filter takes: from `from` up to, not including, `before`;
// both midnights.
struct DayRange {
  DateTime from, before;
};
DayRange day_range(const LedgerFilter& filter, DateTime now);

// The filter's condition on j_pmoney, days counted against now.
db::Condition ledger_condition(const LedgerFilter& filter, DateTime now);

// A condition on the dates with the filter's agent or region added.
db::Condition with_selection(db::Condition condition, const LedgerFilter& filter);

}  // namespace lanteva::agents
