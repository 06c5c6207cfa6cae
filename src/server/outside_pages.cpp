/*
 * Looks an address up in a fixed table and gives back the entry whose handler writes a short
 * notice with a link back. Most entries share the not_offered template, filled in with a title and
 * a return address; the password landing has a handler of its own. The return addresses are
 * relative, so the browser resolves them within the folder of the page shown.
 */
#include "server/outside_pages.h"

#include "frame/html.h"
#include "platform/host/key_compare.h"
#include "server/page_head.h"

#include <array>

namespace lanteva::server {
namespace {

// The functions as the buttons that lead to them name them, and where to go back.
constexpr std::string_view agent_home = "shdl.asp";
constexpr std::string_view staff_accounts = "admin_admin.asp";
constexpr std::string_view opening = "代理开通";
constexpr std::string_view top_up = "账号充值";
constexpr std::string_view profile = "资料修改";
constexpr std::string_view ledger = "收支记录";
constexpr std::string_view ranking = "用户文章排名";

// Title, message and back go out through raw, without escaping, so they must be markup-ready
// constants like those passed here.
void write_short_page(Visit& visit, std::string_view title, std::string_view message, std::string_view back) {
  frame::Html out(visit.response());
  out.raw(gb2312_page_head).raw("<title>").raw(title).raw("</title>\r\n</head>\r\n<body>\r\n");
  out.raw("<p>").raw(message).raw("</p>\r\n<p><a href=\"").raw(back).raw("\">返回</a></p>\r\n</body>\r\n</html>\r\n");
}

// One page per function; the title names it as the button that leads here.
template <const std::string_view& title, const std::string_view& back>
void not_offered(Visit& visit, const Registry&) {
  // Title and back are template arguments, so each pair yields a plain function of the same
  // signature that fits the table.
  write_short_page(visit, title, "“" + std::string(title) + "”不是本站提供的功能。", back);
}

void password_changed(Visit& visit, const Registry&) {
  write_short_page(visit, "密码修改", "密码已修改。", "shdl.asp");
}

}  // namespace

const HomePage* find_outside_page(std::string_view path) {
  // Static storage keeps the returned pointer valid after the call.
  static constexpr std::array<HomePage, 6> pages = {{
      {"/vemo/fzdl/dlgm.asp", Access::agent, not_offered<opening, agent_home>},
      {"/vemo/fzdl/cz.asp", Access::agent, not_offered<top_up, agent_home>},
      {"/vemo/fzdl/userxg.asp", Access::agent, not_offered<profile, agent_home>},
      {"/vemo/fzdl/zjqq.asp", Access::agent, not_offered<ledger, agent_home>},
      {"/vemo/fzdl/fh.asp", Access::agent, password_changed},
      {"/vemo/admin_denglu/admin_stat_user.asp", Access::staff, not_offered<ranking, staff_accounts>},
  }};
  for (const auto& page : pages) {
    if (host::same_key(page.address, path)) return &page;
  }
  return nullptr;
}

}  // namespace lanteva::server
