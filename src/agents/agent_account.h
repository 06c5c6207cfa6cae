// An agent's account row of j_admin (dj "yes"), as the agent pages find
// it. Staff rows share the table and are never an agent page's to change.
#pragma once

#include "platform/db/database.h"
#include "platform/db/money.h"

#include <cstdint>
#include <optional>
#include <string>

namespace lanteva::agents {

// The balance adje: whole yuan in a 32-bit column.
constexpr db::MoneyColumn agent_balance{"j_admin", "adje", 2147483647.0};

// The agent's row with every column, or nothing when no agent has the id.
std::optional<db::RecordSet> find_agent(db::Database& database, std::int32_t id);

// The agent's id as the other tables hold it (dlid, webdlid): plain decimal.
std::string agent_key(std::int32_t id);

// The text of a stored time up to its first blank, "" for Null.
std::string date_part(const Variant& stored);

}  // namespace lanteva::agents
