// The agent sign-in test every agent page runs first: the session must
// still name an agent row with the login name and digest it was signed in
// with, so a deleted agent or a changed password ends the session.
#pragma once

#include "frame/page.h"
#include "platform/db/record_set.h"

#include <optional>

namespace lanteva::agent_office {

inline constexpr const char* sign_in_page = "inddl.asp?id=0";

// The signed-in agent's own row, every column; nothing, after the redirect
// to the sign-in page, for anyone else.
std::optional<db::RecordSet> agent_sign_in_test(frame::Page& page);

}  // namespace lanteva::agent_office
