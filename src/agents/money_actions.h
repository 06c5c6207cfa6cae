// The money actions of the single-agent page: recharge, opening or renewal
// against the monthly fee, and the password reset. Each returns the script
// it answers with. A balance change and its ledger entry are one
// transaction, the balance moved by an atomic update, so concurrent
// actions on one agent neither lose nor half-book money.
#pragma once

#include "platform/db/database.h"

#include <string>
#include <string_view>

namespace lanteva::agents {

// The site's settings row values these actions use.
struct AgentFees {
  Variant monthly_fee;  // webdlyuf, whole yuan a month
  Variant removal_days; // webgq
};
AgentFees read_agent_fees(db::Database& database);

// Adds a whole number of yuan (0 or more) to the agent's balance.
std::string recharge_agent(db::Database& database, std::string_view agent, std::string_view amount);

// Opens or renews the agency for 1 to 12 months of 30 days, paid from the
// balance; the period runs on from a stored end, even a past one.
std::string open_agency(db::Database& database, std::string_view agent, std::string_view months,
                        const Variant& monthly_fee);

// Stores the digest of the (trimmed) password.
std::string reset_agent_password(db::Database& database, std::string_view agent, std::string_view password);

}  // namespace lanteva::agents
