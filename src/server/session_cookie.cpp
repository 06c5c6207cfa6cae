#include "server/session_cookie.h"

namespace lanteva::server {

std::string session_cookie(std::string_view id) {
  return std::string(session_cookie_name) + "=" + std::string(id) + "; Path=/; HttpOnly; SameSite=Strict";
}

std::string expired_session_cookie() {
  return std::string(session_cookie_name) + "=; Path=/; HttpOnly; SameSite=Strict; Max-Age=0";
}

}  // namespace lanteva::server
