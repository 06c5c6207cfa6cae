#include "frame/signed_in.h"

namespace lanteva::frame {

std::optional<StaffAccount> signed_in_staff(db::Database& database, const host::SessionState& session) {
  const Variant login_name = session.get("admin__user");
  if (login_name.is_empty() || login_name.is_null()) return std::nullopt;
  // Oldest first, so the same row wins on both engines should names repeat.
  const db::RecordSet row = database.query("SELECT id, juser, dj FROM j_admin WHERE juser = ? ORDER BY id",
                                           {Variant(text_of(login_name))});
  if (row.eof()) return std::nullopt;
  return StaffAccount{CLng(row["id"]), text_of(row["juser"]), text_of(row["dj"])};
}

std::optional<AgentAccount> signed_in_agent(db::Database& database, const host::SessionState& session) {
  const std::string digest = text_of(session.get("dpass"));
  const auto id = TryCLng(session.get("duserid"));
  if (digest.empty() || !id) return std::nullopt;
  const db::RecordSet row =
      database.query("SELECT id, juser FROM j_admin WHERE id = ? AND dj = 'yes' AND pass = ?", {*id, digest});
  if (row.eof()) return std::nullopt;
  return AgentAccount{CLng(row["id"]), text_of(row["juser"])};
}

}  // namespace lanteva::frame
