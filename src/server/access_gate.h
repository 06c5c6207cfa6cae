// Who may reach the back office: staff pages need a signed-in staff member
// whose account still has a staff level, agent pages an agent whose account
// still exists with its password unchanged; neither is reached from another
// site's links or forms.
#pragma once

#include "platform/db/database.h"
#include "platform/host/session.h"
#include "server/http_exchange.h"

#include <string>
#include <string_view>

namespace lanteva::server {

inline constexpr std::string_view staff_folder = "/vemo/admin_denglu/";
inline constexpr std::string_view agent_folder = "/vemo/fzdl/";
inline constexpr std::string_view staff_sign_in_address = "/vemo/admin_denglu/login.asp";
inline constexpr std::string_view staff_sign_out_address = "/vemo/admin_denglu/logout.asp";
inline constexpr std::string_view agent_sign_in_address = "/vemo/fzdl/inddl.asp";
inline constexpr std::string_view agent_sign_out_address = "/vemo/fzdl/logout.asp";
// Where a sign-in leads: the menu beside the first page.
inline constexpr std::string_view staff_home_address = "/vemo/admin_denglu/index.asp";
inline constexpr std::string_view agent_home_address = "/vemo/fzdl/index.asp";
inline constexpr std::string_view staff_first_page_address = "/vemo/admin_denglu/admin_admin.asp";
inline constexpr std::string_view agent_first_page_address = "/vemo/fzdl/shdl.asp";

// Under the staff or the agent folder (case ignored).
bool is_back_office_path(std::string_view path);

// The browser says another site started the request (Sec-Fetch-Site
// cross-site or same-site), or a request that carries a body (any method
// but GET and HEAD, or any body at all) has an Origin that is not ours.
// The pages change state through plain links, so such requests are refused.
bool is_cross_site(const HttpRequest& request);

// A staff session names its account by id, login name and password digest,
// so that a new password, a rename or a deletion ends it. nullptr: no
// session, nobody signed in.
bool staff_signed_in(const host::SessionState* session, db::Database& database);
bool agent_signed_in(const host::SessionState* session, db::Database& database);

// Where a visitor who is not signed in goes.
std::string staff_sign_in_redirect(std::string_view raw_target);
std::string agent_sign_in_redirect();

}  // namespace lanteva::server
