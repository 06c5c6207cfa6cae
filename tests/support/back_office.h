// Accounts of the back office and visitors signed in as them, for page
// tests of every subsystem. The sessions hold what the sign-in pages leave.
#pragma once

#include "platform/db/database.h"
#include "platform/host/session.h"

#include <memory>
#include <string>

namespace lanteva::test_support {

// A j_admin staff row ("1" administrator, "2" reviewer, "3" clerk) whose
// pass is the digest of the password; its id.
long long add_staff_account(db::Database& database, const std::string& login_name, const std::string& level,
                            const std::string& password = "pw", const Variant& rights = Variant::null());
// The session the staff sign-in leaves for the first account of this name.
std::shared_ptr<host::SessionState> staff_session(db::Database& database, const std::string& login_name);

// A j_admin agent row (dj "yes"); its id.
long long add_agent_account(db::Database& database, const std::string& login_name, const std::string& password = "pw");
// The session the agent sign-in leaves for this agent.
std::shared_ptr<host::SessionState> agent_session(db::Database& database, long long agent_id);

}  // namespace lanteva::test_support
