/*
 * Answers questions about a request and builds redirect addresses; it sends nothing itself. The
 * path and cross-site checks need only the request, while the sign-in checks look the session up
 * against the database. Acting on the answers is left to the caller.
 */
#include "server/access_gate.h"

#include "frame/signed_in.h"
#include "platform/gbk.h"
#include "server/header_parameters.h"

namespace lanteva::server {

bool is_back_office_path(std::string_view path) {
  return starts_with_nocase(path, staff_folder) || starts_with_nocase(path, agent_folder);
}

bool is_cross_site(const HttpRequest& request) {
  auto fetch_site = trim_blanks(view_of(request["Sec-Fetch-Site"]));
  if (equals_nocase(fetch_site, "cross-site") || equals_nocase(fetch_site, "same-site")) return true;
  bool carries_body = !request.body().empty() ||
                      (request.method() != http::verb::get && request.method() != http::verb::head);
  // A plain GET or HEAD is judged by Sec-Fetch-Site alone; its Origin is not looked at.
  if (!carries_body) return false;
  auto origin = request.find(http::field::origin);
  if (origin == request.end()) return false;
  // Either scheme: behind a proxy that ends TLS the browser's origin is https.
  const std::string host(trim_blanks(view_of(request[http::field::host])));
  const auto sent = trim_blanks(view_of(origin->value()));
  return !equals_nocase(sent, "http://" + host) && !equals_nocase(sent, "https://" + host);
}

bool staff_signed_in(const host::SessionState* session_or_none, db::Database& database) {
  // The null test must come first, as the session is dereferenced after it.
  return session_or_none != nullptr && frame::signed_in_staff(database, *session_or_none).has_value();
}

bool agent_signed_in(const host::SessionState* session_or_none, db::Database& database) {
  return session_or_none != nullptr && frame::signed_in_agent(database, *session_or_none).has_value();
}

std::string staff_sign_in_redirect(std::string_view raw_target) {
  return std::string(staff_sign_in_address) + "?return=" + percent_encode_gbk(decode_gbk(raw_target));
}

std::string agent_sign_in_redirect() { return std::string(agent_sign_in_address) + "?id=0"; }

}  // namespace lanteva::server
