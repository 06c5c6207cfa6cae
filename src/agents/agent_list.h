// The agent list's choice of rows: all agents, the opened ones, the
// not-opened ones, or the opened ones whose period ends within some days;
// latest registration first.
#pragma once

#include "platform/db/database.h"

#include <cstdint>
#include <string>

namespace lanteva::agents {

struct AgentListFilter {
  std::string kat;   // "ok" opened, "no" not opened, compared exactly
  std::string tian;  // days to expiry, a number
};

db::RecordSet agents_listed(db::Database& database, const AgentListFilter& filter, std::int32_t page,
                              std::int32_t page_size);

}  // namespace lanteva::agents
