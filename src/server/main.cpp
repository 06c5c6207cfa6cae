// lanteva: the back office's server and its maintenance commands.
#include "server/commands.h"
#include "server/configuration.h"

#include <CLI/CLI.hpp>

#include <exception>
#include <iostream>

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

  std::string member;
  std::vector<std::string> member_arguments;
  auto* call = app.add_subcommand("call", "Call a member of the component on an empty request and print its output");
  call->add_option("MEMBER", member, "Member name")->required();
  call->add_option("ARG", member_arguments, "Text arguments");

  CLI11_PARSE(app, argc, argv);

  try {
    if (*serve) return serve_command(configuration);
    if (*migrate) return migrate_command(configuration);
    if (*create_admin) return create_admin_command(configuration, admin_name, std::cin);
    if (*call) return call_command(configuration, member, member_arguments);
  } catch (const std::exception& error) {
    std::cerr << "lanteva: " << error.what() << "\n";
    return 1;
  }
  return 2;
}
