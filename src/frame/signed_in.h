// Who is signed in, answered once: for the host's gate and for every page
// (pages decide on the level themselves).
#pragma once

#include "platform/db/database.h"
#include "platform/host/session.h"

#include <cstdint>
#include <optional>
#include <string>

namespace lanteva::frame {

// A staff member: the j_admin row of the session's "admin__id", still with
// the name "admin__user", the digest "admin__pass" and a staff level.
struct StaffAccount {
  std::int32_t id = 0;
  std::string juser;
  std::string dj;  // "1" administrator, "2" reviewer, "3" data-entry clerk

  bool is_administrator() const { return dj == "1"; }
};

// An agent: the j_admin row of the session's "duserid", still an agent
// ("yes") with the login name of "duser" and the digest of "dpass".
struct AgentAccount {
  std::int32_t id = 0;
  std::string juser;
};

// Nobody (nullopt) when the session names no such row. The host's gate
// asks the same, so a page and the gate never disagree.
std::optional<StaffAccount> signed_in_staff(db::Database& database, const host::SessionState& session);
std::optional<AgentAccount> signed_in_agent(db::Database& database, const host::SessionState& session);

}  // namespace lanteva::frame
