/*
 * Creates administrator and agent accounts from the command line. Both commands go through
 * create_account, which checks the name and password, brings the database up to date and looks for
 * the name inside a transaction; each command passes in a function that completes the row with its
 * own columns and inserts it. Status 2 means the input was refused before the database was
 * touched, 1 that the name is taken, 0 that the account exists now.
 */
#include "dictionaries/province_list.h"
#include "frame/md5.h"
#include "platform/db/database.h"
#include "platform/db/sql_writer.h"
#include "platform/date_time.h"
#include "platform/vb_text.h"
#include "server/commands.h"
#include "server/start_up.h"
#include "settings/password_rules.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>

namespace lanteva::server {

namespace {

// A password typed at a terminal is not echoed.
std::string read_password_line(std::istream& input) {
  // Only std::cin on a real terminal gets the prompt; a pipe, a file or another stream is read
  // silently.
  bool terminal = &input == &std::cin && isatty(STDIN_FILENO);
  termios saved{};
  if (terminal && tcgetattr(STDIN_FILENO, &saved) == 0) {
    std::cerr << "Password: " << std::flush;
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  } else {
    // Without saved settings there is nothing to put back, so the restoring step below must be
    // skipped.
    terminal = false;
  }
  std::string line;
  // At end of input the line stays empty, which create_account refuses as an empty password.
  std::getline(input, line);
  if (terminal) {
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    // With echo off the typed Enter did not move the cursor to a new line.
    std::cerr << "\n";
  }
  // getline stops at '\n' only, so input with "\r\n" endings leaves a '\r' that is not part of the
  // password.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// What create-admin and create-agent share: a login name no account has and
// a password read from `input`, stored as its digest by `add` in the row it
// writes. `command` and `kind` name the command and the account in what it
// tells.
int create_account(Configuration c, std::string_view command, std::string_view kind, const std::string& name,
                   std::istream& input,
                   const std::function<void(db::Session&, const db::Row& login)>& add) {
  resolve_defaults(c);
  std::string user = Trim(name);
  if (user.empty()) {
    std::cerr << command << ": the name is empty; give the login name as the argument\n";
    return 2;
  }
  // Read after the name check, so nobody types a password for a name that is refused anyway.
  std::string password = Trim(read_password_line(input));
  if (password.empty()) {
    std::cerr << command << ": the password is empty; write it as one line on standard input\n";
    return 2;
  }
  // No form checks a length here; the digest's characters still matter.
  if (auto refusal = settings::password_refusal(password, 1)) {
    std::cerr << command << ": the password cannot be used: " << *refusal << "\n";
    return 2;
  }

  // The default SQLite file lies in this folder, so the folder comes first; the migration then
  // runs before the transaction names j_admin.
  std::filesystem::create_directories(c.data);
  migrate_database(c.db);
  auto database = db::Database::open(c.db);
  // The name is checked and taken in one transaction that holds the table.
  bool taken = false;
  database->transaction({"j_admin"}, [&](db::Session& session) {
    // The query yields 1 for an existing name and an empty value when no row matches.
    taken = !session.scalar("SELECT 1 FROM j_admin WHERE juser = ?", {Variant(user)}).is_empty();
    if (!taken) add(session, {{"juser", Variant(user)}, {"pass", Variant(frame::md5_digest(password))}});
  });
  if (taken) {
    std::cerr << command << ": an account named \"" << user << "\" exists already; choose another name\n";
    return 1;
  }
  std::cerr << command << ": " << kind << " \"" << user << "\" created\n";
  return 0;
}

}  // namespace

int create_admin_command(Configuration c, const std::string& name, std::istream& input) {
  // The row is taken by value: create_account hands over a const one, and this copy gets the
  // further columns.
  return create_account(c, "create-admin", "administrator", name, input, [](db::Session& session, db::Row row) {
    row.push_back({"dj", Variant("1")});
    row.push_back({"NewsSL", Variant(3)});
    db::insert_row(session, "j_admin", row, "id");
  });
}

int create_agent_command(Configuration c, const std::string& name, const AgentRegion& region, std::istream& input) {
  const auto& provinces = dictionaries::ProvinceList;
  // The trimmed province must equal a list entry exactly. This and the region check come before
  // create_account, so a wrong region is refused before the password is asked for.
  if (std::find(provinces.begin(), provinces.end(), Trim(region.province)) == provinces.end()) {
    std::cerr << "create-agent: the province \"" << region.province
              << "\" is not one of the province menus'; give --province as one of them, e.g. 上海\n";
    return 2;
  }
  if (Trim(region.city).empty() || Trim(region.district).empty()) {
    std::cerr << "create-agent: the agent's region needs --city and --district\n";
    return 2;
  }
  return create_account(c, "create-agent", "agent", name, input, [&](db::Session& session, db::Row row) {
    // A display name of blanks counts as missing and gives way to the trimmed login name, the same
    // text stored in juser.
    const std::string display_name = Trim(region.display_name).empty() ? Trim(name) : Trim(region.display_name);
    row.push_back({"dj", Variant("yes")});
    row.push_back({"adname", Variant(display_name)});
    row.push_back({"adsheng", Variant(Trim(region.province))});
    row.push_back({"adqdl", Variant(Trim(region.city))});
    row.push_back({"adqy", Variant(Trim(region.district))});
    row.push_back({"adtime", Variant(Now())});
    db::insert_row(session, "j_admin", row, "id");
  });
}

}  // namespace lanteva::server
