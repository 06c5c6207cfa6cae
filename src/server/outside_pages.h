// The addresses the component's pages link to that this site does not
// offer (the agents' opening, top-up, profile and ledger forms, the staff
// article ranking) and the landing after an agent's password change. Each
// answers a short page that says so and leads back; they stay behind the
// gate of their folder.
#pragma once

#include "server/back_office_home.h"

#include <string_view>

namespace lanteva::server {

// nullptr when the address is none of them (case ignored).
const HomePage* find_outside_page(std::string_view path);

}  // namespace lanteva::server
