// The steps both sign-in pages take around the password check: a try the
// throttle holds back is answered with the wait and not checked, and every
// failure and held-back try is logged with its name and address (never
// the password).
#pragma once

#include "server/visit.h"

#include <chrono>
#include <string_view>

namespace lanteva::server {

// kind names the page in the log ("staff", "agent"). Zero: check the
// password now; otherwise the try was refused and logged.
std::chrono::seconds hold_back_try(Visit& visit, std::string_view kind, std::string_view user);
void note_failed_try(Visit& visit, std::string_view kind, std::string_view user);
void note_signed_in(Visit& visit, std::string_view user);

}  // namespace lanteva::server
