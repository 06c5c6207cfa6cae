// The program's commands; each returns the exit status.
#pragma once

#include "server/configuration.h"

#include <istream>
#include <string>
#include <vector>

namespace lanteva::server {

// Serves the site until SIGINT or SIGTERM.
int serve_command(Configuration configuration);
int migrate_command(Configuration configuration);
// The first administrator: there is no built-in account. The password is
// one line of `input`.
int create_admin_command(Configuration configuration, const std::string& name, std::istream& input);
// Where an agent works and how it is shown (its full name; "" takes the
// login name).
struct AgentRegion {
  std::string province;  // one of the province menus' names
  std::string city;
  std::string district;
  std::string display_name;
};
// An agent account (j_admin, dj "yes"), not yet opened and with no balance;
// the password is one line of `input`.
int create_agent_command(Configuration configuration, const std::string& name, const AgentRegion& region,
                         std::istream& input);
// One member of the component on an empty request, for scripts and checks.
int call_command(Configuration configuration, const std::string& member, const std::vector<std::string>& arguments);

}  // namespace lanteva::server
