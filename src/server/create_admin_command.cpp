/*
 * Creates an administrator account from a name argument and a password line. Both are trimmed and
 * checked before anything is written, then the schema is brought up to date and the name is looked
 * up and inserted in one transaction. The exit status is 2 for refused input, 1 for a name already
 * taken and 0 on success.
 */
#include "frame/md5.h"
#include "platform/db/database.h"
#include "platform/vb_text.h"
#include "server/commands.h"
#include "server/start_up.h"
#include "settings/password_rules.h"

#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>

namespace lanteva::server {

namespace {

// A password typed at a terminal is not echoed.
std::string read_password_line(std::istream& input) {
  // The prompt and the switched-off echo apply only when the stream is std::cin and standard input
  // is a terminal.
  bool terminal = &input == &std::cin && isatty(STDIN_FILENO);
  termios saved{};
  if (terminal && tcgetattr(STDIN_FILENO, &saved) == 0) {
    std::cerr << "Password: " << std::flush;
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  } else {
    terminal = false;
  }
  std::string line;
  std::getline(input, line);
  // Puts back the settings saved above; otherwise the shell would stay without echo after the
  // program ends.
  if (terminal) {
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    std::cerr << "\n";
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace

int create_admin_command(Configuration c, const std::string& name, std::istream& input) {
  resolve_defaults(c);
  std::string user = Trim(name);
  if (user.empty()) {
    std::cerr << "create-admin: the name is empty; give the login name as the argument\n";
    return 2;
  }
  std::string password = Trim(read_password_line(input));
  if (password.empty()) {
    std::cerr << "create-admin: the password is empty; write it as one line on standard input\n";
    return 2;
  }
  // No form checks a length here; the digest's characters still matter.
  if (auto refusal = settings::password_refusal(password, 1)) {
    std::cerr << "create-admin: the password cannot be used: " << *refusal << "\n";
    return 2;
  }

  // Must precede the migration, since the default SQLite file is created inside this folder.
  std::filesystem::create_directories(c.data);
  migrate_database(c.db);
  auto database = db::Database::open(c.db);
  bool taken = false;
  // Lookup and insert share the transaction on j_admin, so two runs with the same name cannot both
  // find it free.
  database->transaction({"j_admin"}, [&](db::Session& session) {
    taken = !session.scalar("SELECT 1 FROM j_admin WHERE juser = ?", {Variant(user)}).is_empty();
    if (!taken) {
      // The name and the digest are bound as parameters, so a quote in the name stays data; the
      // password itself is not stored.
      session.execute("INSERT INTO j_admin (juser, pass, dj, NewsSL) VALUES (?, ?, '1', 3)",
                      {Variant(user), Variant(frame::md5_digest(password))});
    }
  });
  if (taken) {
    std::cerr << "create-admin: an account named \"" << user << "\" exists already; choose another name\n";
    return 1;
  }
  std::cerr << "create-admin: administrator \"" << user << "\" created\n";
  return 0;
}

}  // namespace lanteva::server
