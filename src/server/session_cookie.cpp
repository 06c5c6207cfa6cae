/*
 * Builds the Set-Cookie values that give out and remove the session id, with one shared attribute
 * string for both.
 */
#include "server/session_cookie.h"

namespace lanteva::server {

namespace {
std::string attributes(bool secure) { return std::string("; Path=/; HttpOnly; SameSite=Strict") + (secure ? "; Secure" : ""); }
}  // namespace

std::string session_cookie(std::string_view id, bool secure) {
  return std::string(session_cookie_name) + "=" + std::string(id) + attributes(secure);
}

std::string expired_session_cookie(bool secure) {
  // Max-Age=0 makes the browser drop the cookie, provided the Path equals the one it was set with.
  return std::string(session_cookie_name) + "=" + attributes(secure) + "; Max-Age=0";
}

}  // namespace lanteva::server
