// Deleting an agent from the agent list: its shop products (through the
// shop's DelProduct, rows and picture files), then its account and every
// sub-site row of it in one transaction. Its ledger entries and
// withdrawal requests stay.
#pragma once

#include "frame/setup.h"

#include <string>
#include <string_view>

namespace lanteva::agents {

enum class DeletionOutcome { deleted, no_agent, products_left };

// The account goes only once no product of the agent is left, so an agent
// is never deleted from under its products; deleting again finishes the job.
DeletionOutcome delete_agent(setup& component, std::string_view agent_text);

}  // namespace lanteva::agents
