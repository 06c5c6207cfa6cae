// Who is signed in to the back office, as the settings and account pages
// see it: the first j_admin row whose login name is the session's
// "admin__user". The host's gate has already let a staff session through;
// these pages decide on the level themselves.
#pragma once

#include "platform/db/database.h"
#include "platform/host/session.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lanteva::settings {

struct StaffAccount {
  std::int32_t id = 0;
  std::string juser;
  std::string dj;

  bool is_administrator() const { return dj == "1"; }
};

// Nobody (nullopt) when the session holds no name or no row carries it.
std::optional<StaffAccount> find_signed_in_staff(db::Database& database, const host::SessionState& session);

// The key an id text names: nullopt for a text that is not all digits or
// too large for any key, which then names no account.
std::optional<std::int32_t> account_key(std::string_view id_text);

}  // namespace lanteva::settings
