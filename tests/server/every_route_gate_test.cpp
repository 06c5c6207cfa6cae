// Every page the component registers, as a browser meets it: the gate of
// its folder holds for each one, so a page added under the back-office
// folders can never be reached signed out or by the wrong kind of account.
#include "frame/md5.h"
#include "platform/gbk.h"
#include "server/loopback.h"
#include "subsystems.h"
#include "support/test_databases.h"

#include <gtest/gtest.h>

namespace lanteva {
namespace {

using test_support::header;
using test_support::LoopbackServer;
using test_support::Visitor;
namespace http = boost::beast::http;

// Runs on each database engine, with one agent and one staff account of the reviewer's level in
// place before the server starts.
class EveryRouteGateTest : public test_support::MigratedEngineTest {
 protected:
  void SetUp() override {
    MigratedEngineTest::SetUp();
    // A skip in the base SetUp only leaves that function. Without this return the inserts would go
    // on against an engine that is not there.
    if (IsSkipped()) return;
    // The table holds MD5 digests, so the digest is stored while the sign-in below posts the plain
    // password. The dj value separates the accounts: 'yes' for an agent, '2' for the reviewer and
    // '1' for an administrator.
    db().execute("INSERT INTO j_admin (juser, pass, dj) VALUES ('agent1', ?, 'yes')", {frame::md5_digest("agentpw")});
    db().execute("INSERT INTO j_admin (juser, pass, dj) VALUES ('viewer', ?, '2')", {frame::md5_digest("viewpw")});
    server = std::make_unique<LoopbackServer>(component_registry(), connection_string());
  }

  // The returned visitor carries the session cookie for later requests. The outcome of the sign-in
  // is not checked here, so callers for whom it matters look at the cookie or at a page.
  Visitor signed_in(const char* sign_in_page, const char* name, const char* password) const {
    Visitor v(server->port());
    v.post(sign_in_page, "username=" + percent_encode_gbk(name) + "&password=" + percent_encode_gbk(password));
    return v;
  }

  std::unique_ptr<LoopbackServer> server;
};

TEST_P(EveryRouteGateTest, BackOfficePagesSendOthersToTheirSignIn) {
  Visitor stranger(server->port());
  Visitor agent = signed_in("/vemo/fzdl/inddl.asp?id=0", "agent1", "agentpw");
  Visitor reviewer = signed_in("/vemo/admin_denglu/login.asp", "viewer", "viewpw");
  // A visitor without a session is redirected anyway, so with an empty cookie the wrong-account
  // checks below would pass without testing anything.
  ASSERT_FALSE(agent.cookie.empty());
  ASSERT_FALSE(reviewer.cookie.empty());

  // Walks the component's own routes, so a newly registered page is covered without an edit here.
  for (const Route& route : component_registry().routes()) {
    SCOPED_TRACE(route.address);
    const auto signed_out = stranger.get(route.address);
    switch (route.access) {
      case Access::staff:
        EXPECT_EQ(signed_out.result_int(), 302);
        // Only the start is compared, because the return address that follows differs from page to
        // page. The agents' redirect carries none and is compared whole.
        EXPECT_TRUE(header(signed_out, http::field::location).starts_with("/vemo/admin_denglu/login.asp?return="));
        EXPECT_EQ(agent.get(route.address).result_int(), 302) << "an agent is no staff member";
        break;
      case Access::agent:
        EXPECT_EQ(signed_out.result_int(), 302);
        EXPECT_EQ(header(signed_out, http::field::location), "/vemo/fzdl/inddl.asp?id=0");
        EXPECT_EQ(reviewer.get(route.address).result_int(), 302) << "a staff member is no agent";
        break;
      case Access::public_page:
        // A public page may redirect for reasons of its own, just not to either sign-in form.
        EXPECT_FALSE(header(signed_out, http::field::location).find("login.asp") != std::string::npos ||
                     header(signed_out, http::field::location).find("inddl.asp") != std::string::npos);
        break;
    }
  }
}

TEST_P(EveryRouteGateTest, AReviewerCannotRunAnAdministratorsAction) {
  Visitor reviewer = signed_in("/vemo/admin_denglu/login.asp", "viewer", "viewpw");
  // The reviewer passes the folder's gate, so the refusal comes as a normal 200 page with a
  // message. The database check after it shows that the name was not stored.
  const auto settings = reviewer.post("/vemo/admin_denglu/sysweb.asp?action=edit",
                                      "webname=taken&ok=" + percent_encode_gbk("  设 置  "));
  EXPECT_EQ(settings.result_int(), 200);
  EXPECT_NE(test_support::text_of_gbk(settings).find("只有管理员才能进行系统设置。"), std::string::npos);
  EXPECT_NE(db().scalar("SELECT webname FROM j_web WHERE sysid = 1"), Variant("taken"));

  // The id is looked up because the engine assigned it. The answer to the delete is not examined;
  // the row still being there is the proof.
  const Variant agent_id = db().scalar("SELECT id FROM j_admin WHERE juser = 'agent1'");
  reviewer.get("/vemo/admin_denglu/admin_admin.asp?action=del&id=" + text_of(agent_id));
  EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM j_admin WHERE juser = 'agent1'"), Variant(1));
}

TEST_P(EveryRouteGateTest, TheMenuListsThePagesOfTheAccountsLevelBesideThePage) {
  Visitor stranger(server->port());
  const auto root = stranger.get("/");
  EXPECT_EQ(root.result_int(), 200);
  EXPECT_NE(test_support::text_of_gbk(root).find("<a href=\"/vemo/admin_denglu/login.asp\">管理员登录</a>"),
            std::string::npos);
  EXPECT_NE(test_support::text_of_gbk(root).find("<a href=\"/vemo/fzdl/inddl.asp?id=0\">代理登录</a>"), std::string::npos);
  EXPECT_EQ(stranger.get("/vemo/admin_denglu/menu.asp").result_int(), 302);

  // Added after the server has started, as only this test needs an administrator.
  db().execute("INSERT INTO j_admin (juser, pass, dj) VALUES ('boss', ?, '1')", {frame::md5_digest("bosspw")});
  Visitor boss = signed_in("/vemo/admin_denglu/login.asp", "boss", "bosspw");
  Visitor reviewer = signed_in("/vemo/admin_denglu/login.asp", "viewer", "viewpw");
  const std::string frames = test_support::text_of_gbk(boss.get("/vemo/admin_denglu/index.asp"));
  EXPECT_NE(frames.find("<frame name=\"menu\" src=\"menu.asp\">"), std::string::npos) << frames;
  EXPECT_NE(frames.find("<frame name=\"main\" src=\"admin_admin.asp\">"), std::string::npos) << frames;

  const std::string boss_menu = test_support::text_of_gbk(boss.get("/vemo/admin_denglu/menu.asp"));
  const std::string reviewer_menu = test_support::text_of_gbk(reviewer.get("/vemo/admin_denglu/menu.asp"));
  EXPECT_NE(boss_menu.find("<li><a href=\"sysweb.asp\">系统设置</a></li>"), std::string::npos) << boss_menu;
  EXPECT_EQ(reviewer_menu.find("sysweb.asp"), std::string::npos) << "administrators only";
  for (const Route& route : component_registry().routes()) {
    // Leaves out routes of other kinds, those without a menu title and those for administrators;
    // each remaining title must appear for the reviewer.
    if (route.access != Access::staff || route.menu.title.empty() || route.menu.administrators_only) continue;
    EXPECT_NE(reviewer_menu.find(route.menu.title), std::string::npos) << route.address;
  }
  EXPECT_EQ(reviewer_menu.find("inddl"), std::string::npos);
}

// TEST_P bodies run only where the suite is instantiated, so this line is what puts the tests on
// the engines.
LANTEVA_ON_BOTH_ENGINES(EveryRouteGateTest);

}  // namespace
}  // namespace lanteva
