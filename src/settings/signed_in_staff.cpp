/*
 * Turns a session's login name into its j_admin row, and an id text into a 32-bit key, answering
 * nullopt where either names nothing.
 */
#include "settings/signed_in_staff.h"

#include <charconv>

namespace lanteva::settings {

std::optional<StaffAccount> find_signed_in_staff(db::Database& database, const host::SessionState& session) {
  const Variant login_name = session.get("admin__user");
  if (login_name.is_empty() || login_name.is_null()) return std::nullopt;
  // Oldest first, so the same row wins on both engines should names repeat.
  const db::RecordSet row = database.query("SELECT id, juser, dj FROM j_admin WHERE juser = ? ORDER BY id",
                                           {Variant(text_of(login_name))});
  if (row.eof()) return std::nullopt;
  return StaffAccount{CLng(row["id"]), text_of(row["juser"]), text_of(row["dj"])};
}

std::optional<std::int32_t> account_key(std::string_view id_text) {
  if (!is_digits(id_text)) return std::nullopt;
  std::int32_t key = 0;
  const auto [end, error] = std::from_chars(id_text.data(), id_text.data() + id_text.size(), key);
  // Overflow is reported through error: "2147483647" is accepted, "2147483648" gives nullopt.
  // Leading zeros do no harm, so "007" names account 7.
  if (error != std::errc() || end != id_text.data() + id_text.size()) return std::nullopt;
  return key;
}

}  // namespace lanteva::settings
