/*
 * Serves the staff sign-in and sign-out. Any method but POST gets the empty form; a POST goes
 * through the throttle, then the account query, and only a matching row leads to a new session and
 * a redirect. Sign-out ends the session and redirects to the form.
 */
#include "frame/md5.h"
#include "platform/vb_text.h"
#include "server/access_gate.h"
#include "server/sign_in_attempts.h"
#include "server/sign_in_form.h"
#include "server/sign_in_pages.h"

namespace lanteva::server {

namespace {

constexpr std::string_view title = "管理员登录";

std::string return_address_of(const host::Request& request) {
  // A posted field wins even when empty; the query string supplies the address when the form is
  // first shown.
  return text_of(request.form.has("return") ? request.Form("return") : request.QueryString("return"));
}

}  // namespace

void staff_sign_in(Visit& visit) {
  auto& request = visit.request();
  auto& response = visit.response();
  std::string return_to = return_address_of(request);
  if (text_of(request.ServerVariables("REQUEST_METHOD")) != "POST") {
    response.Write(sign_in_form_html({title, "login.asp", return_to, false}));
    return;
  }

  std::string user = Trim(text_of(request.Form("username")));
  std::string password = Trim(text_of(request.Form("password")));
  // Asked before the query, so a held-back try costs no account lookup.
  if (auto wait = hold_back_try(visit, "staff", user); wait.count() > 0) {
    response.set_status(429);
    response.add_header("Retry-After", std::to_string(wait.count()));
    response.Write(sign_in_form_html({title, "login.asp", return_to, false, wait, user}));
    return;
  }
  // A wrong name, a wrong password and a dj outside the three values all give no row, and so the
  // same message.
  auto account = visit.database()->query(
      "SELECT id, juser, pass FROM j_admin WHERE juser = ? AND pass = ? AND dj IN ('1', '2', '3') ORDER BY id",
      {Variant(user), Variant(frame::md5_digest(password))});
  // An empty name counts as a failure too, whatever the query found.
  if (user.empty() || account.eof()) {
    note_failed_try(visit, "staff", user);
    response.Write(sign_in_form_html({title, "login.asp", return_to, true, {}, user}));
    return;
  }

  note_signed_in(visit, user);
  // Must come before the values are set, so that they go into the new session.
  visit.start_new_session();
  auto& session = visit.session();
  session.set("admin__user", account.field("juser"));
  session.set("admin__id", account.field("id"));
  session.set("admin__pass", account.field("pass"));
  session.mark_signed_in();
  // Redirect ends the page by throwing, so it stands last. The return address came from the
  // browser and is checked here: "/a.asp" is followed, while "" or "//host" leads to the staff
  // home.
  response.Redirect(is_local_return_address(return_to) ? return_to : std::string(staff_home_address));
}

void staff_sign_out(Visit& visit) {
  visit.end_session();
  visit.response().Redirect(staff_sign_in_address);
}

}  // namespace lanteva::server
