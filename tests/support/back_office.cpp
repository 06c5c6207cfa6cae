/*
 * Puts staff and agent accounts into j_admin and builds sessions that look signed in as them. The
 * account must come first, since the session copies the id and password digest stored in its row;
 * staff are found by login name, agents by id. Passwords are stored as their MD5 digest.
 */
#include "support/back_office.h"

#include "frame/md5.h"
#include "support/page_fixture.h"

#include <stdexcept>
#include <utility>

namespace lanteva::test_support {

long long add_staff_account(db::Database& database, const std::string& login_name, const std::string& level,
                            const std::string& password, const Variant& rights) {
  return database.insert("INSERT INTO j_admin (juser, pass, dj, lmid) VALUES (?, ?, ?, ?)",
                         {Variant(login_name), Variant(frame::md5_digest(password)), Variant(level), rights}, "id");
}

std::shared_ptr<host::SessionState> staff_session(db::Database& database, const std::string& login_name) {
  auto session = make_test_session();
  session->set("admin__user", Variant(login_name));
  // What the sign-in page leaves beside the name, for the host's gate.
  const db::RecordSet row = database.query("SELECT id, pass FROM j_admin WHERE juser = ? ORDER BY id", {Variant(login_name)});
  // Without a matching row the session still carries the name alone; of several rows the one with
  // the lowest id counts.
  if (!row.eof()) {
    session->set("admin__id", row.field("id"));
    session->set("admin__pass", row.field("pass"));
  }
  return session;
}

long long add_agent_account(db::Database& database, const std::string& login_name, const std::string& password) {
  // dj is fixed to yes here, and lmid keeps its column default.
  return database.insert("INSERT INTO j_admin (juser, pass, dj) VALUES (?, ?, 'yes')",
                         {Variant(login_name), Variant(frame::md5_digest(password))}, "id");
}

std::shared_ptr<host::SessionState> agent_session(db::Database& database, long long agent_id) {
  const db::RecordSet agent =
      database.query("SELECT * FROM j_admin WHERE id = ?", {Variant(static_cast<std::int32_t>(agent_id))});
  // Unlike a staff name without an account, an unknown agent id is an error.
  if (agent.eof()) throw std::invalid_argument("no agent has the id " + std::to_string(agent_id));
  auto session = make_test_session();
  session->set("duser", agent.field("juser"));
  session->set("dpass", agent.field("pass"));
  session->set("duserid", agent.field("id"));
  // The session's region keys and the agent columns they come from.
  for (auto [key, column] : {std::pair{"adqdl", "adqdl"}, std::pair{"adqy", "adqy"}, std::pair{"shengf", "adsheng"}}) {
    // A column that the table lacks leaves its key unset instead of failing the call.
    if (agent.has_column(column)) session->set(key, agent.field(column));
  }
  return session;
}

}  // namespace lanteva::test_support
