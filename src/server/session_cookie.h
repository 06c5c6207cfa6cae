// The cookie that carries a visitor's session id.
#pragma once

#include <string>
#include <string_view>

namespace lanteva::server {

inline constexpr std::string_view session_cookie_name = "LANTEVASESSION";

// Set-Cookie values. HttpOnly keeps the id from scripts, SameSite=Strict
// keeps other sites' links and forms from carrying it, and Secure (for a
// visitor who came over TLS) keeps it off plain connections.
std::string session_cookie(std::string_view id, bool secure);
std::string expired_session_cookie(bool secure);

}  // namespace lanteva::server
