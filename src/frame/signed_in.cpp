#include "frame/signed_in.h"

namespace lanteva::frame {

// The session names the account by id, login name and digest, so a
// password change, rename or deletion ends it, and a new account given an
// old name never inherits its sessions.
std::optional<StaffAccount> signed_in_staff(db::Database& database, const host::SessionState& session) {
  const std::string login_name = text_of(session.get("admin__user"));
  const std::string digest = text_of(session.get("admin__pass"));
  const auto id = TryCLng(session.get("admin__id"));
  if (login_name.empty() || digest.empty() || !id) return std::nullopt;
  const db::RecordSet row = database.query(
      "SELECT id, juser, dj FROM j_admin WHERE id = ? AND juser = ? AND pass = ? AND dj IN ('1', '2', '3')",
      {*id, login_name, digest});
  if (row.eof()) return std::nullopt;
  return StaffAccount{CLng(row["id"]), text_of(row["juser"]), text_of(row["dj"])};
}

std::optional<AgentAccount> signed_in_agent(db::Database& database, const host::SessionState& session) {
  const std::string digest = text_of(session.get("dpass"));
  const Variant stored_id = session.get("duserid");
  const auto id = TryCLng(stored_id);
  if (text_of(session.get("duser")).empty() || digest.empty() || text_of(stored_id).empty() || !id) {
    return std::nullopt;
  }
  const db::RecordSet row = database.query(
      "SELECT id, juser FROM j_admin WHERE id = ? AND dj = 'yes' AND pass = ? AND juser = ?",
      {*id, digest, Variant(text_of(session.get("duser")))});
  if (row.eof()) return std::nullopt;
  return AgentAccount{CLng(row["id"]), text_of(row["juser"])};
}

}  // namespace lanteva::frame
