#include "server/access_gate.h"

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
  if (!carries_body) return false;
  auto origin = request.find(http::field::origin);
  if (origin == request.end()) return false;
  // Either scheme: behind a proxy that ends TLS the browser's origin is https.
  const std::string host(trim_blanks(view_of(request[http::field::host])));
  const auto sent = trim_blanks(view_of(origin->value()));
  return !equals_nocase(sent, "http://" + host) && !equals_nocase(sent, "https://" + host);
}

bool staff_signed_in(const host::SessionState* session_or_none, db::Database& database) {
  if (session_or_none == nullptr) return false;
  const auto& session = *session_or_none;
  std::string user = text_of(session.get("admin__user"));
  std::string digest = text_of(session.get("admin__pass"));
  auto id = TryCLng(session.get("admin__id"));
  if (user.empty() || digest.empty() || !id) return false;
  auto found = database.scalar("SELECT 1 FROM j_admin WHERE id = ? AND juser = ? AND pass = ? AND dj IN ('1', '2', '3')",
                               {Variant(*id), Variant(user), Variant(digest)});
  return !found.is_empty();
}

bool agent_signed_in(const host::SessionState* session_or_none, db::Database& database) {
  if (session_or_none == nullptr) return false;
  const auto& session = *session_or_none;
  std::string user = text_of(session.get("duser"));
  std::string digest = text_of(session.get("dpass"));
  Variant stored_id = session.get("duserid");
  auto id = TryCLng(stored_id);
  if (user.empty() || digest.empty() || text_of(stored_id).empty() || !id) return false;
  auto found = database.scalar("SELECT 1 FROM j_admin WHERE id = ? AND dj = 'yes' AND pass = ?",
                               {Variant(*id), Variant(digest)});
  return !found.is_empty();
}

std::string staff_sign_in_redirect(std::string_view raw_target) {
  return std::string(staff_sign_in_address) + "?return=" + percent_encode_gbk(decode_gbk(raw_target));
}

std::string agent_sign_in_redirect() { return std::string(agent_sign_in_address) + "?id=0"; }

}  // namespace lanteva::server
