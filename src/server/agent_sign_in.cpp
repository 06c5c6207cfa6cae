#include "frame/md5.h"
#include "platform/vb_text.h"
#include "server/access_gate.h"
#include "server/sign_in_attempts.h"
#include "server/sign_in_form.h"
#include "server/sign_in_pages.h"

#include <utility>

namespace lanteva::server {

namespace {

constexpr std::string_view title = "代理登录";
constexpr std::string_view form_action = "inddl.asp?id=0";

}  // namespace

void agent_sign_in(Visit& visit) {
  auto& request = visit.request();
  auto& response = visit.response();
  if (text_of(request.ServerVariables("REQUEST_METHOD")) != "POST") {
    response.Write(sign_in_form_html({title, form_action, "", false}));
    return;
  }

  std::string user = Trim(text_of(request.Form("username")));
  std::string password = Trim(text_of(request.Form("password")));
  if (auto wait = hold_back_try(visit, "agent", user); wait.count() > 0) {
    response.set_status(429);
    response.add_header("Retry-After", std::to_string(wait.count()));
    response.Write(sign_in_form_html({title, form_action, "", false, wait, user}));
    return;
  }
  // SELECT *: the agent's region columns come with the agent subsystem's
  // schema, and the session takes whichever of them exist. Where names
  // repeat, the first account is the oldest on both engines.
  auto account =
      visit.database()->query("SELECT * FROM j_admin WHERE juser = ? AND dj = 'yes' AND pass = ? ORDER BY id",
                              {Variant(user), Variant(frame::md5_digest(password))});
  if (user.empty() || account.eof()) {
    note_failed_try(visit, "agent", user);
    response.Write(sign_in_form_html({title, form_action, "", true, {}, user}));
    return;
  }

  note_signed_in(visit, user);
  visit.start_new_session();
  auto& session = visit.session();
  session.mark_signed_in();
  session.set("duser", account.field("juser"));
  session.set("dpass", account.field("pass"));
  session.set("duserid", account.field("id"));
  // The session's region keys and the agent columns they come from.
  for (auto [key, column] : {std::pair{"adqdl", "adqdl"}, std::pair{"adqy", "adqy"}, std::pair{"shengf", "adsheng"}}) {
    if (account.has_column(column)) session.set(key, account.field(column));
  }
  response.Redirect(agent_home_address);
}

void agent_sign_out(Visit& visit) {
  visit.end_session();
  visit.response().Redirect(agent_sign_in_redirect());
}

}  // namespace lanteva::server
