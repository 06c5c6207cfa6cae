#include "server/back_office_home.h"

#include "frame/html.h"
#include "frame/signed_in.h"
#include "platform/host/key_compare.h"
#include "server/access_gate.h"

#include <array>

namespace lanteva::server {
namespace {

constexpr std::string_view page_head =
    "<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\r\n";

void write_site_root(Visit& visit, const Registry&) {
  frame::Html out(visit.response());
  out.raw(page_head)
      .raw("<title>后台入口</title>\r\n</head>\r\n<body>\r\n<p><a href=\"")
      .raw(staff_sign_in_address)
      .raw("\">管理员登录</a></p>\r\n<p><a href=\"")
      .raw(agent_sign_in_address)
      .raw("?id=0\">代理登录</a></p>\r\n</body>\r\n</html>\r\n");
}

// The menu on the left, the page in the frame "main" on the right.
void write_frameset(Visit& visit, std::string_view title, std::string_view first_page) {
  frame::Html out(visit.response());
  out.raw(page_head).raw("<title>").raw(title).raw("</title>\r\n</head>\r\n");
  out.raw("<frameset cols=\"150,*\" frameborder=\"1\">\r\n<frame name=\"menu\" src=\"menu.asp\">\r\n");
  out.raw("<frame name=\"main\" src=\"").raw(first_page).raw("\">\r\n</frameset>\r\n</html>\r\n");
}

std::string_view file_name_of(std::string_view address) { return address.substr(address.rfind('/') + 1); }

void write_menu(Visit& visit, const Registry& registry, Access access, bool administrator,
                std::string_view sign_out_address) {
  frame::Html out(visit.response());
  out.raw(page_head).raw("<base target=\"main\">\r\n</head>\r\n<body>\r\n<ul>\r\n");
  for (const Route& route : registry.routes()) {
    if (route.access != access || route.menu.title.empty()) continue;
    if (route.menu.administrators_only && !administrator) continue;
    out.raw("<li><a href=\"").href({std::string(file_name_of(route.address))}).raw("\">");
    out.text(route.menu.title).raw("</a></li>\r\n");
  }
  out.raw("</ul>\r\n<p><a href=\"").raw(sign_out_address).raw("\" target=\"_top\">退出</a></p>\r\n</body>\r\n</html>\r\n");
}

void write_staff_frameset(Visit& visit, const Registry&) {
  write_frameset(visit, "后台管理", file_name_of(staff_first_page_address));
}

void write_staff_menu(Visit& visit, const Registry& registry) {
  const auto staff = frame::signed_in_staff(*visit.database(), visit.session());
  write_menu(visit, registry, Access::staff, staff && staff->is_administrator(), staff_sign_out_address);
}

void write_agent_frameset(Visit& visit, const Registry&) {
  write_frameset(visit, "代理后台", file_name_of(agent_first_page_address));
}

void write_agent_menu(Visit& visit, const Registry& registry) {
  write_menu(visit, registry, Access::agent, false, agent_sign_out_address);
}

}  // namespace

const HomePage* find_home_page(std::string_view path) {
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
