// lanteva: the back office's server and its maintenance commands.
#include "server/commands.h"
#include "server/configuration.h"

#include <CLI/CLI.hpp>

#include <cstring>
#include <exception>
#include <iostream>

namespace {

// How many words follow the first `member` after the first `command`.
std::size_t words_after(int argc, char** argv, const char* command, const std::string& member) {
  int at = 1;
  while (at < argc && std::strcmp(argv[at], command) != 0) ++at;
  while (++at < argc && argv[at] != member) {
  }
  return at < argc ? static_cast<std::size_t>(argc - at - 1) : 0;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace lanteva::server;

  CLI::App app{"lanteva: the tutoring agency's back office"};
  app.require_subcommand(1);
  // Settings are the program's, not one command's: given before or after
  // the command name, and read from --config for every command.
  app.fallthrough();
  Configuration configuration;
  add_configuration_options(app, configuration);

  auto* serve = app.add_subcommand("serve", "Serve the site over HTTP until SIGINT or SIGTERM");
  auto* migrate = app.add_subcommand("migrate", "Create or extend the database tables, then exit");

  std::string admin_name;
  auto* create_admin = app.add_subcommand("create-admin", "Add an administrator; the password is read from stdin");
  create_admin->add_option("NAME", admin_name, "Login name")->required();

  std::string agent_name;
  AgentRegion agent_region;
  auto* create_agent = app.add_subcommand("create-agent", "Add an agent; the password is read from stdin");
  create_agent->add_option("NAME", agent_name, "Login name")->required();
  create_agent->add_option("--province", agent_region.province, "Province, as the province menus name it (e.g. 上海)")
      ->required();
  create_agent->add_option("--city", agent_region.city, "City of the agent's region")->required();
  create_agent->add_option("--district", agent_region.district, "District of the agent's region")->required();
  create_agent->add_option("--display-name", agent_region.display_name, "The agent's full name (default the login name)");

  std::string member;
  auto* call = app.add_subcommand("call", "Call a member of the component on an empty request and print its output");
  call->add_option("MEMBER", member, "Member name")->required();
  // What follows the member are its text arguments exactly as typed ("[a]"
  // and, after "--", "-x" too), so CLI11 leaves them unparsed.
  call->prefix_command();
  app.allow_extras();  // for the call's arguments only: anything else is refused below

  CLI11_PARSE(app, argc, argv);
  // CLI11 hands the call's arguments to the top level; they are the words
  // after the member, and any other leftover is a mistake.
  std::vector<std::string> member_arguments = app.remaining();
  const std::size_t typed_after_member = *call ? words_after(argc, argv, "call", member) : 0;
  if (member_arguments.size() > typed_after_member) {
    const auto& extras = member_arguments;
    std::cerr << "lanteva: the argument " << extras.front() << " was not expected; run with --help for more information\n";
    return 109;
  }

  try {
    if (*serve) return serve_command(configuration);
    if (*migrate) return migrate_command(configuration);
    if (*create_admin) return create_admin_command(configuration, admin_name, std::cin);
    if (*create_agent) return create_agent_command(configuration, agent_name, agent_region, std::cin);
    if (*call) {
      return call_command(configuration, member, member_arguments);
    }
  } catch (const std::exception& error) {
    std::cerr << "lanteva: " << error.what() << "\n";
    return 1;
  }
  return 2;
}
