// What the single-agent page writes: its head block, and the agent's
// table with the opening, recharge and password forms and the sub-site form.
#pragma once

#include "agents/money_actions.h"
#include "frame/html.h"
#include "platform/db/record_set.h"

#include <cstdint>
#include <optional>

namespace lanteva::agents {

void write_agent_page_head(frame::Html& out);

void write_agent_page(frame::Html& out, std::int32_t id, const db::RecordSet& agent, const AgentFees& fees,
                      const std::optional<db::RecordSet>& sub_site);

}  // namespace lanteva::agents
