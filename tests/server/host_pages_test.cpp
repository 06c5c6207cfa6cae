// The host's own pages for people over the real server: the menus, the
// sign-in forms, and the addresses the site links to but does not offer.
#include "frame/md5.h"
#include "platform/gbk.h"
#include "server/loopback.h"
#include "subsystems.h"
#include "support/back_office.h"
#include "support/test_databases.h"

#include <gtest/gtest.h>

#include <regex>

namespace lanteva {
namespace {

using test_support::header;
using test_support::LoopbackServer;
using test_support::text_of_gbk;
using test_support::Visitor;
namespace http = boost::beast::http;

// Signs real accounts in through the forms and reads the pages they get. The administrator's name
// contains <, > and & on purpose, so that a menu printing it unescaped fails.
class HostPagesTest : public test_support::MigratedEngineTest {
 protected:
  void SetUp() override {
    MigratedEngineTest::SetUp();
    // The base class may skip an engine; returning here keeps the account inserts from running
    // without a database.
    if (IsSkipped()) return;
    // The second account has level 3, so the tests can compare an administrator's menu with that
    // of lesser staff.
    test_support::add_staff_account(db(), "boss<1>&", "1", "bosspw");
    test_support::add_staff_account(db(), "clerk", "3", "clerkpw");
    test_support::add_agent_account(db(), "agent1", "agentpw");
    server = std::make_unique<LoopbackServer>(component_registry(), connection_string());
  }

  // A successful sign-in answers with a redirect. A failure is reported with the account's name,
  // but the visitor is still returned, so the checks that follow may fail as well.
  Visitor signed_in(const char* sign_in_page, const std::string& name, const std::string& password) const {
    Visitor v(server->port());
    auto answer = v.post(sign_in_page, "username=" + percent_encode_gbk(name) + "&password=" + percent_encode_gbk(password));
    EXPECT_EQ(answer.result_int(), 302) << name;
    return v;
  }
  Visitor staff(const std::string& name, const std::string& password) const {
    return signed_in("/vemo/admin_denglu/login.asp", name, password);
  }
  Visitor agent() const { return signed_in("/vemo/fzdl/inddl.asp?id=0", "agent1", "agentpw"); }

  std::unique_ptr<LoopbackServer> server;
};

// The menu's links, in order.
std::vector<std::string> links_of(const std::string& menu) {
  std::vector<std::string> links;
  // Only links inside list items match, and the capture is the bare href. The regex is a named
  // local because the iterator keeps a pointer to it.
  const std::regex link("<li><a href=\"([^\"]+)\">");
  for (auto it = std::sregex_iterator(menu.begin(), menu.end(), link); it != std::sregex_iterator(); ++it) {
    links.push_back((*it)[1]);
  }
  return links;
}

TEST_P(HostPagesTest, TheStaffMenuGroupsThePagesByHeadingAndNamesWhoIsSignedIn) {
  const std::string menu = text_of_gbk(staff("boss<1>&", "bosspw").get("/vemo/admin_denglu/menu.asp"));
  EXPECT_NE(menu.find("<p>当前用户：boss&lt;1&gt;&amp;</p>"), std::string::npos) << menu;

  // Holds the position of the previous heading. Each heading must be found further on, which fixes
  // their order and not just their presence.
  std::size_t last = 0;
  for (const char* heading : {"站点设置与账号", "字典", "会员", "小班与咨询", "代理", "商城", "采集"}) {
    const auto at = menu.find("<p><b>" + std::string(heading) + "</b></p>\r\n<ul>\r\n");
    ASSERT_NE(at, std::string::npos) << heading << " in " << menu;
    EXPECT_GT(at, last) << heading << " comes after the headings before it";
    last = at;
  }
  // The two neighbouring headings bound the members' group, so an entry counts only if it stands
  // between them. A missing entry gives npos, the largest position, and so fails the upper bound
  // too.
  const auto members = menu.find("<p><b>会员</b></p>");
  const auto classes = menu.find("<p><b>小班与咨询</b></p>");
  for (const char* entry : {"<li><a href=\"zcls.asp\">教员资料</a></li>", "<li><a href=\"zcxs.asp\">学员资料</a></li>",
                            "<li><a href=\"add.asp\">会员充值</a></li>", "<li><a href=\"admin_pics.asp\">会员照片</a></li>",
                            "<li><a href=\"admin_picslj.asp\">会员第二照片</a></li>"}) {
    const auto at = menu.find(entry);
    EXPECT_TRUE(at > members && at < classes) << entry << " under 会员 in " << menu;
  }
  EXPECT_NE(menu.find("<li><a href=\"admin_msg.asp?action=msg\">投诉与短信</a></li>"), std::string::npos) << menu;
  EXPECT_NE(menu.find("<li><a href=\"sysweb.asp\">系统设置</a></li>"), std::string::npos);

  const std::string clerk_menu = text_of_gbk(staff("clerk", "clerkpw").get("/vemo/admin_denglu/menu.asp"));
  EXPECT_NE(clerk_menu.find("<p>当前用户：clerk</p>"), std::string::npos);
  EXPECT_EQ(clerk_menu.find("sysweb.asp"), std::string::npos) << "administrators only";
  EXPECT_NE(clerk_menu.find("<li><a href=\"admin_admin.asp\">管理员</a></li>"), std::string::npos) << clerk_menu;
}

TEST_P(HostPagesTest, TheAgentsMenuNamesTheAgentAndGroupsItsPages) {
  const std::string menu = text_of_gbk(agent().get("/vemo/fzdl/menu.asp"));
  EXPECT_NE(menu.find("<p>当前用户：agent1</p>"), std::string::npos) << menu;
  // The closing list tag is part of the text, so this group must hold exactly one link. The two
  // checks after it fix only the first link of their groups.
  EXPECT_NE(menu.find("<p><b>代理</b></p>\r\n<ul>\r\n<li><a href=\"shdl.asp\">我的账户</a></li>\r\n</ul>"),
            std::string::npos)
      << menu;
  EXPECT_NE(menu.find("<p><b>小班与咨询</b></p>\r\n<ul>\r\n<li><a href=\"yuyuedl.asp\">会员预约</a></li>"),
            std::string::npos);
  EXPECT_NE(menu.find("<p><b>商城</b></p>\r\n<ul>\r\n<li><a href=\"addproduct.asp\">添加商品</a></li>"),
            std::string::npos);
  // An agent's menu must not lead into the staff folder.
  EXPECT_EQ(menu.find("admin_denglu"), std::string::npos);
}

TEST_P(HostPagesTest, EveryMenuLinkOpensItsPage) {
  // Menu links are relative, so each visitor is paired with the folder that turns them into full
  // addresses.
  struct Menu {
    Visitor visitor;
    std::string folder;
  };
  for (Menu m : {Menu{staff("boss<1>&", "bosspw"), "/vemo/admin_denglu/"}, Menu{agent(), "/vemo/fzdl/"}}) {
    const auto links = links_of(text_of_gbk(m.visitor.get(m.folder + "menu.asp")));
    // Without a minimum, a menu whose links did not match the pattern would give an empty list,
    // and the loop would pass without opening a page.
    EXPECT_GE(links.size(), 3u);
    for (const auto& link : links) {
      const auto page = m.visitor.get(m.folder + link);
      EXPECT_EQ(page.result_int(), 200) << link << ": " << text_of_gbk(page).substr(0, 300);
    }
  }
}

TEST_P(HostPagesTest, AddressesTheSiteDoesNotOfferSaySoBehindTheGate) {
  struct Case {
    const char* address;
    // Picks both the sign-in form a stranger must be sent to and the visitor who then opens the
    // page.
    bool for_staff;
    const char* says;
    const char* back;
  };
  Visitor boss = staff("boss<1>&", "bosspw");
  Visitor agent_visitor = agent();
  // The fh.asp row differs from the rest: it reports a changed password instead of a feature that
  // is not offered.
  for (const Case& c : {
           Case{"/vemo/fzdl/dlgm.asp", false, "“代理开通”不是本站提供的功能。", "shdl.asp"},
           Case{"/vemo/fzdl/cz.asp", false, "“账号充值”不是本站提供的功能。", "shdl.asp"},
           Case{"/vemo/fzdl/userxg.asp", false, "“资料修改”不是本站提供的功能。", "shdl.asp"},
           Case{"/vemo/fzdl/zjqq.asp", false, "“收支记录”不是本站提供的功能。", "shdl.asp"},
           Case{"/vemo/fzdl/fh.asp", false, "密码已修改。", "shdl.asp"},
           Case{"/vemo/admin_denglu/admin_stat_user.asp", true, "“用户文章排名”不是本站提供的功能。", "admin_admin.asp"},
       }) {
    // A new visitor for each case, so that no cookie from an earlier answer comes along.
    Visitor stranger(server->port());
    const auto turned_away = stranger.get(c.address);
    EXPECT_EQ(turned_away.result_int(), 302) << c.address;
    EXPECT_NE(header(turned_away, http::field::location).find(c.for_staff ? "login.asp" : "inddl.asp"),
              std::string::npos)
        << c.address;

    Visitor& signed_in_visitor = c.for_staff ? boss : agent_visitor;
    // Sent as a form, because these addresses must answer a post with the same notice and not with
    // an error.
    const auto page = signed_in_visitor.post(c.address, "gm=3");
    EXPECT_EQ(page.result_int(), 200) << c.address;
    EXPECT_EQ(header(page, http::field::content_type), "text/html; charset=gb2312");
    const std::string text = text_of_gbk(page);
    EXPECT_NE(text.find("<p>" + std::string(c.says) + "</p>"), std::string::npos) << c.address << ": " << text;
    EXPECT_NE(text.find("<a href=\"" + std::string(c.back) + "\">返回</a>"), std::string::npos) << c.address;
  }
}

TEST_P(HostPagesTest, SignInFormsFocusTheNameAndKeepItAfterAFailedTry) {
  for (const char* form : {"/vemo/admin_denglu/login.asp", "/vemo/fzdl/inddl.asp?id=0"}) {
    // Each form gets a visitor of its own, so the first look shows an empty name field.
    Visitor v(server->port());
    EXPECT_NE(text_of_gbk(v.get(form)).find("<input type=\"text\" name=\"username\" id=\"username\" value=\"\" autofocus>"),
              std::string::npos)
        << form;
    // The name is sent with a space at each end, quotes and angle brackets. It must come back
    // without the outer spaces and with the rest escaped, so that the quotes cannot end the value
    // attribute.
    const auto failed = v.post(form, "username=" + percent_encode_gbk(" \"张<三>\" ") + "&password=wrong");
    EXPECT_NE(text_of_gbk(failed).find(
                  "<input type=\"text\" name=\"username\" id=\"username\" value=\"&quot;张&lt;三&gt;&quot;\" autofocus>"),
              std::string::npos)
        << form << ": " << text_of_gbk(failed);
  }
}

// Instantiates the tests above for the engines; without it they would not run.
LANTEVA_ON_BOTH_ENGINES(HostPagesTest);

}  // namespace
}  // namespace lanteva
