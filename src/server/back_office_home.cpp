/*
 * Writes the entry page, the framesets and the menus straight into the response as HTML.
 * find_home_page maps a path to a table entry whose function then serves the page. A frameset
 * loads menu.asp beside a first page, and that menu is built on each request from the registry's
 * routes and the account signed in at that moment.
 */
#include "server/back_office_home.h"

#include "frame/html.h"
#include "frame/signed_in.h"
#include "platform/host/key_compare.h"
#include "server/access_gate.h"
#include "server/page_head.h"

#include <array>

namespace lanteva::server {
namespace {

// The registry goes unnamed here and in the framesets: they don't need it, but every page function
// must fit HomePage::serve.
void write_site_root(Visit& visit, const Registry&) {
  frame::Html out(visit.response());
  out.raw(gb2312_page_head)
      .raw("<title>后台入口</title>\r\n</head>\r\n<body>\r\n<p><a href=\"")
      .raw(staff_sign_in_address)
      .raw("\">管理员登录</a></p>\r\n<p><a href=\"")
      .raw(agent_sign_in_address)
      .raw("?id=0\">代理登录</a></p>\r\n</body>\r\n</html>\r\n");
}

// The menu on the left, the page in the frame "main" on the right.
void write_frameset(Visit& visit, std::string_view title, std::string_view first_page) {
  // title and first_page go out through raw, so pass only fixed text, as both callers do.
  frame::Html out(visit.response());
  out.raw(gb2312_page_head).raw("<title>").raw(title).raw("</title>\r\n</head>\r\n");
  out.raw("<frameset cols=\"150,*\" frameborder=\"1\">\r\n<frame name=\"menu\" src=\"menu.asp\">\r\n");
  out.raw("<frame name=\"main\" src=\"").raw(first_page).raw("\">\r\n</frameset>\r\n</html>\r\n");
}

// "/vemo/fzdl/shdl.asp" gives "shdl.asp". Without a slash, rfind gives npos, which plus 1 wraps to
// 0, and the whole address comes back.
std::string_view file_name_of(std::string_view address) { return address.substr(address.rfind('/') + 1); }

struct MenuHeading {
  MenuGroup group;
  std::string_view heading;
};

// The order here is the order of the headings in the menu. A route whose group has no row here is
// not listed, so a new MenuGroup needs a row, and the array size must follow.
constexpr std::array<MenuHeading, 7> menu_headings = {{
    {MenuGroup::settings, "站点设置与账号"},
    {MenuGroup::dictionaries, "字典"},
    {MenuGroup::members, "会员"},
    {MenuGroup::activities, "小班与咨询"},
    {MenuGroup::agents, "代理"},
    {MenuGroup::shop, "商城"},
    {MenuGroup::collection, "采集"},
}};

// Who is signed in, then the folder's pages under their headings, each
// only for a level that may use it.
void write_menu(Visit& visit, const Registry& registry, Access access, std::string_view signed_in_as,
                bool administrator, std::string_view sign_out_address) {
  frame::Html out(visit.response());
  out.raw(gb2312_page_head).raw("<base target=\"main\">\r\n</head>\r\n<body>\r\n");
  out.raw("<p>当前用户：").text(signed_in_as).raw("</p>\r\n");
  for (const MenuHeading& heading : menu_headings) {
    // The heading is written with its first visible route, so a group with nothing to show for
    // this account leaves no empty list.
    bool opened = false;
    for (const Route& route : registry.routes()) {
      // An empty menu title keeps a route out of the menu.
      if (route.access != access || route.menu.title.empty() || route.menu.group != heading.group) continue;
      if (route.menu.administrators_only && !administrator) continue;
      if (!opened) out.raw("<p><b>").raw(heading.heading).raw("</b></p>\r\n<ul>\r\n");
      opened = true;
      // The link is relative and resolves against the folder of menu.asp, so listed routes must
      // lie in that same folder. The base target above opens it in the frame "main".
      out.raw("<li><a href=\"").href({std::string(file_name_of(route.address)), route.menu.keys}).raw("\">");
      out.text(route.menu.title).raw("</a></li>\r\n");
    }
    if (opened) out.raw("</ul>\r\n");
  }
  // "_top" overrides the base target, so signing out replaces the whole frameset and not just the
  // right-hand frame.
  out.raw("<p><a href=\"").raw(sign_out_address).raw("\" target=\"_top\">退出</a></p>\r\n</body>\r\n</html>\r\n");
}

void write_staff_frameset(Visit& visit, const Registry&) {
  write_frameset(visit, "后台管理", file_name_of(staff_first_page_address));
}

void write_staff_menu(Visit& visit, const Registry& registry) {
  const auto staff = frame::signed_in_staff(*visit.database(), visit.session());
  // If no account is found, the menu shows an empty name and hides the administrators' routes.
  write_menu(visit, registry, Access::staff, staff ? staff->juser : "", staff && staff->is_administrator(),
             staff_sign_out_address);
}

void write_agent_frameset(Visit& visit, const Registry&) {
  write_frameset(visit, "代理后台", file_name_of(agent_first_page_address));
}

void write_agent_menu(Visit& visit, const Registry& registry) {
  const auto agent = frame::signed_in_agent(*visit.database(), visit.session());
  // Agents have no administrator level here, so a route marked administrators_only never shows in
  // their menu.
  write_menu(visit, registry, Access::agent, agent ? agent->juser : "", false, agent_sign_out_address);
}

}  // namespace

const HomePage* find_home_page(std::string_view path) {
  // Static, because callers get a pointer into the table that must outlive the call.
  static constexpr std::array<HomePage, 5> pages = {{
      {"/", Access::public_page, write_site_root},
      {staff_home_address, Access::staff, write_staff_frameset},
      {"/vemo/admin_denglu/menu.asp", Access::staff, write_staff_menu},
      {agent_home_address, Access::agent, write_agent_frameset},
      {"/vemo/fzdl/menu.asp", Access::agent, write_agent_menu},
  }};
  for (const auto& page : pages) {
    if (host::same_key(page.address, path)) return &page;
  }
  return nullptr;
}

}  // namespace lanteva::server
