// Agent back office: the signed-in agent's own pages. Its tables belong to
// the agent network and the shop.
#pragma once

#include "frame/registry.h"

namespace lanteva::agent_office {

void register_members(Registry& r);

}  // namespace lanteva::agent_office
