// The client checks of the agent's home page, written in both of its views.
#pragma once

#include "platform/variant.h"

#include <string>

namespace lanteva::agent_office {

// The script block: chkinput, checkinput, regInput, tianaian and bl, the
// last holding the rate (tenths ÷ 10, with a point) and the balance.
std::string agent_page_script(const Variant& rate_tenths, const Variant& balance);

}  // namespace lanteva::agent_office
