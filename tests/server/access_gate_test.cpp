/*
 * Drives the sign-in gate over HTTP against a loopback server and checks who may open staff and
 * agent pages, where others are sent, and when a session stops working. The fixture writes
 * accounts into j_admin, then starts a server on the same database with a small registry of probe
 * pages whose replies show what the session holds. A Visitor carries its cookie from one request
 * to the next, while the tests change rows directly through db() and look at how the following
 * request is answered.
 */
#include "frame/md5.h"
#include "frame/setup.h"
#include "platform/gbk.h"
#include "server/loopback.h"
#include "support/test_databases.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <regex>
#include <thread>

namespace lanteva {
namespace {

using test_support::Answer;
using test_support::header;
using test_support::LoopbackServer;
using test_support::text_of_gbk;
using test_support::Visitor;
namespace http = boost::beast::http;

// Shared by the whole process and never reset by the fixture, so a test that reads it must set it
// to 0 first.
std::atomic<int> recharges{0};

// The same page at a staff, an agent and a public address: it shows who the
// session says is signed in. And a public page that writes the session, so
// its visitor has one before signing in.
const Registry& gate_registry() {
  // Built on the first call and kept until the process ends, so every server the fixture starts
  // can use the same registry by reference.
  static const Registry registry = [] {
    Registry r;
    r.add_method("whoami", [](setup& page, Arguments&) {
      auto& s = *page.Session;
      // A value the session lacks is written as empty text, so a signed-in boss gives "staff=boss
      // agent=///": the three slashes separate four empty agent values.
      page.Response->Write("staff=" + text_of(s.get("admin__user")) + " agent=" + text_of(s.get("duser")) + "/" +
                           text_of(s.get("dpass")) + "/" + text_of(s.get("duserid")) + "/" +
                           text_of(s.get("adqy")));
      return Variant();
    });
    r.page("/vemo/admin_denglu/whoami.asp", "whoami");
    r.page("/vemo/fzdl/whoami.asp", "whoami");
    r.page("/whoami.asp", "whoami");
    r.add_method("recharge", [](setup& page, Arguments&) {
      ++recharges;
      page.Response->Write("recharged");
      return Variant();
    });
    r.page("/vemo/admin_denglu/recharge.asp", "recharge");
    r.add_method("remember", [](setup& page, Arguments&) {
      page.Session->set("seen", Variant("yes"));
      return Variant();
    });
    r.page("/remember.asp", "remember");
    return r;
  }();
  return registry;
}

// Builds a form body of GBK bytes. Names and values are both percent-encoded, so an "&" or "="
// inside a value cannot start another field; the pairs a, 1 and b, 2 give "a=1&b=2".
std::string form_of(std::initializer_list<std::pair<std::string, std::string>> fields) {
  std::string body;
  for (const auto& [name, value] : fields) {
    if (!body.empty()) body += "&";
    body += percent_encode_gbk(name) + "=" + percent_encode_gbk(value);
  }
  return body;
}

class AccessGateTest : public test_support::MigratedEngineTest {
 protected:
  void SetUp() override {
    MigratedEngineTest::SetUp();
    // A skip in the base set-up only returns from that function, so without this check the lines
    // below would go on to use the database.
    if (IsSkipped()) return;
    // The agent region columns arrive with the agent subsystem; until then
    // the test adds the one it reads.
    if (!db().query("SELECT * FROM j_admin").has_column("adqy")) db().execute("ALTER TABLE j_admin ADD COLUMN adqy TEXT");
    // The level decides the sign-in: 1 and 3 are accepted as staff, 4 is refused, and the value
    // 'yes' marks an agent.
    add_account("boss", "密码123", "1");
    add_account("clerk", "pw3", "3");
    add_account("odd", "pw4", "4");
    // The insert hands back the new row's id, which the agent test compares with the id held in
    // the session.
    agent_id = static_cast<std::int32_t>(db().insert("INSERT INTO j_admin (juser, pass, dj, adqy) VALUES (?, ?, 'yes', ?)",
                           {Variant("agent1"), Variant(frame::md5_digest("agentpw")), Variant("浦东")}, "id"));
    server = std::make_unique<LoopbackServer>(gate_registry(), connection_string());
    // On PostgreSQL the gate keeps its answers once the database's changes
    // are heard; the cases here run with them kept.
    if (engine() == db::Engine::postgresql) {
      // Waits at most 500 times 10 ms, about five seconds, and stops as soon as a stamp exists. If
      // none arrives, the assertion below ends the set-up and the test body does not run.
      for (int tries = 0; !db().change_stamp() && tries < 500; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      ASSERT_TRUE(db().change_stamp()) << "the database's changes are never heard";
    }
  }

  // Stores the MD5 digest, not the typed password, because the sign-in is checked against the
  // digest in pass.
  void add_account(const std::string& name, const std::string& password, const std::string& level) {
    db().execute("INSERT INTO j_admin (juser, pass, dj) VALUES (?, ?, ?)",
                 {Variant(name), Variant(frame::md5_digest(password)), Variant(level)});
  }

  Visitor visitor() const { return Visitor(server->port()); }

  // The visitor is taken by reference so that the cookie from the answer stays with the caller. An
  // empty back is still sent as a return field, which leads to the staff index page.
  Answer staff_sign_in(Visitor& v, const std::string& name, const std::string& password, const std::string& back = "") {
    return v.post("/vemo/admin_denglu/login.asp", form_of({{"username", name}, {"password", password}, {"return", back}}));
  }

  std::int32_t agent_id = 0;
  std::unique_ptr<LoopbackServer> server;
};

TEST_P(AccessGateTest, SignedOutVisitorsAreSentToTheirSignInPage) {
  auto v = visitor();
  auto staff = v.get("/vemo/admin_denglu/whoami.asp?id=5&a=b");
  EXPECT_EQ(staff.result_int(), 302);
  // The whole target, query included, becomes one return value. Its "?", "=" and "&" are sent as
  // %3F, %3D and %26; a bare "&" would cut the value short and make "b=b" a parameter of the
  // sign-in page.
  EXPECT_EQ(header(staff, http::field::location),
            "/vemo/admin_denglu/login.asp?return=%2Fvemo%2Fadmin_denglu%2Fwhoami.asp%3Fid%3D5%26a%3Db");
  EXPECT_EQ(staff.body(), "");

  // The folder is written in capitals here, so the gate must match paths without regard to case or
  // this page would be left open.
  auto agent = v.get("/vemo/FZDL/whoami.asp");
  EXPECT_EQ(agent.result_int(), 302);
  EXPECT_EQ(header(agent, http::field::location), "/vemo/fzdl/inddl.asp?id=0");

  EXPECT_EQ(v.get("/whoami.asp").result_int(), 200);
}

TEST_P(AccessGateTest, StaffSignInGivesANewSessionAndReturnsToTheAskedPage) {
  auto v = visitor();
  v.get("/remember.asp");
  const std::string planted = v.cookie;
  ASSERT_FALSE(planted.empty());

  // The blanks around the name and password must be trimmed before the check; the page below then
  // shows "boss" without them.
  auto signed_in = staff_sign_in(v, " boss ", "密码123 ", "/vemo/admin_denglu/whoami.asp?id=5");
  EXPECT_EQ(signed_in.result_int(), 302);
  EXPECT_EQ(header(signed_in, http::field::location), "/vemo/admin_denglu/whoami.asp?id=5");
  EXPECT_NE(v.cookie, planted);
  // regex_match covers the whole header, so a missing or an extra attribute fails as well as an id
  // that is not 32 lower-case hex digits.
  EXPECT_TRUE(std::regex_match(header(signed_in, http::field::set_cookie),
                               std::regex("LANTEVASESSION=[0-9a-f]{32}; Path=/; HttpOnly; SameSite=Strict")))
      << header(signed_in, http::field::set_cookie);

  auto page = v.get("/vemo/admin_denglu/whoami.asp");
  EXPECT_EQ(page.result_int(), 200);
  EXPECT_EQ(text_of_gbk(page), "staff=boss agent=///");
  EXPECT_EQ(v.get("/vemo/fzdl/whoami.asp").result_int(), 302) << "staff are not agents";

  // Presents the id from before the sign-in. Had the sign-in kept that id, whoever knew it earlier
  // would now be signed in as boss.
  Visitor attacker = visitor();
  attacker.cookie = planted;
  EXPECT_EQ(attacker.get("/vemo/admin_denglu/whoami.asp").result_int(), 302) << "the old id signs nobody in";
}

TEST_P(AccessGateTest, OnlyLocalReturnAddressesAreFollowed) {
  struct Case {
    const char* given;
    const char* location;
  };
  // Only a path on this host is followed. Browsers read "//host" as another host and treat "/\"
  // the same way, so a leading slash alone is not enough; a relative name such as "whoami.asp"
  // also falls back to the index page.
  for (const Case& c : {Case{"/vemo/admin_denglu/whoami.asp", "/vemo/admin_denglu/whoami.asp"},
                        Case{"", "/vemo/admin_denglu/index.asp"},
                        Case{"//evil.example/x", "/vemo/admin_denglu/index.asp"},
                        Case{"/\\evil.example/x", "/vemo/admin_denglu/index.asp"},
                        Case{"http://evil.example/", "/vemo/admin_denglu/index.asp"},
                        Case{"whoami.asp", "/vemo/admin_denglu/index.asp"}}) {
    auto v = visitor();
    auto answer = staff_sign_in(v, "clerk", "pw3", c.given);
    EXPECT_EQ(header(answer, http::field::location), c.location) << "return=" << c.given;
  }
}

TEST_P(AccessGateTest, AWrongNameOrPasswordGetsOneMessageForBoth) {
  // Each pair fails for its own reason: wrong password, unknown name, agent account, level 4, and
  // nothing typed. The same answer for all of them keeps the reply from telling which names exist.
  for (auto [name, password] : {std::pair{"boss", "wrong"}, std::pair{"nobody", "密码123"},
                                std::pair{"agent1", "agentpw"}, std::pair{"odd", "pw4"}, std::pair{"", ""}}) {
    auto v = visitor();
    auto answer = staff_sign_in(v, name, password);
    EXPECT_EQ(answer.result_int(), 200) << name;
    EXPECT_NE(text_of_gbk(answer).find("用户名或密码错误"), std::string::npos) << name;
    EXPECT_EQ(header(answer, http::field::content_type), "text/html; charset=gb2312");
    EXPECT_EQ(v.get("/vemo/admin_denglu/whoami.asp").result_int(), 302) << name;
  }
}

TEST_P(AccessGateTest, AStaffPageChecksTheAccountOnEveryRequest) {
  auto v = visitor();
  staff_sign_in(v, "boss", "密码123");
  ASSERT_EQ(v.get("/vemo/admin_denglu/whoami.asp").result_int(), 200);
  // The cookie and session stay as they were; only the row changes, so the refusal below must come
  // from looking at the account again.
  db().execute("UPDATE j_admin SET dj = 'yes' WHERE juser = 'boss'");
  EXPECT_EQ(v.get("/vemo/admin_denglu/whoami.asp").result_int(), 302);
}

TEST_P(AccessGateTest, AStaffMemberDeletedDemotedOrRenamedIsTurnedAwayAtOnce) {
  const char* changes[] = {
      "DELETE FROM j_admin WHERE juser = 'clerk'",
      "UPDATE j_admin SET dj = 'yes' WHERE juser = 'clerk'",
      "UPDATE j_admin SET juser = 'clerk2' WHERE juser = 'clerk'",
      "UPDATE j_admin SET pass = 'other' WHERE juser = 'clerk'",
  };
  for (const char* change : changes) {
    SCOPED_TRACE(change);
    // The previous round may have deleted, altered or renamed the account, so both possible names
    // are cleared before clerk is made anew.
    db().execute("DELETE FROM j_admin WHERE juser IN ('clerk', 'clerk2')");
    add_account("clerk", "pw3", "3");
    auto v = visitor();
    staff_sign_in(v, "clerk", "pw3");
    ASSERT_EQ(v.get("/vemo/admin_denglu/whoami.asp").result_int(), 200);
    ASSERT_EQ(v.get("/vemo/admin_denglu/whoami.asp").result_int(), 200) << "answered from what was kept";
    // The next request follows with no wait, so an answer kept from the two requests above must
    // not outlive this write. The last change shows that the stored password counts too, not just
    // the name and level.
    db().execute(change);
    EXPECT_EQ(v.get("/vemo/admin_denglu/whoami.asp").result_int(), 302);
  }
}

TEST_P(AccessGateTest, OnlyTheColumnsTheCheckReadsMoveTheChangeStamp) {
  if (engine() != db::Engine::postgresql) GTEST_SKIP() << "SQLite asks the database every time";
  // Tests beside this one change accounts in the same database and move the
  // stamp too; a trigger that fired on these writes would move it every time.
  bool ever_unmoved = false;
  for (int tries = 0; tries < 50 && !ever_unmoved; ++tries) {
    const auto before = db().change_stamp();
    // "dj = dj" names a column the check reads but leaves its value alone, so a trigger that
    // looked only at the columns named would move the stamp.
    db().execute("UPDATE j_admin SET adqy = ?, lmid = ?, dj = dj", {Variant("徐汇"), Variant("1,2")});
    db().execute("INSERT INTO j_admin (juser, pass, dj) VALUES ('new', 'x', '2')");
    ever_unmoved = db().change_stamp() == before;
  }
  EXPECT_TRUE(ever_unmoved);
  // Read again after the loop, so the comparison below starts from the stamp as it stands just
  // before the level really changes.
  const auto before = db().change_stamp();
  db().execute("UPDATE j_admin SET dj = '2' WHERE juser = 'clerk'");
  EXPECT_NE(db().change_stamp(), before);
}

TEST_P(AccessGateTest, AgentSignInLeavesTheAgentSessionUntilThePasswordChanges) {
  auto v = visitor();
  auto signed_in = v.post("/vemo/fzdl/inddl.asp?id=0", form_of({{"username", "agent1"}, {"password", "agentpw"}}));
  EXPECT_EQ(signed_in.result_int(), 302);
  EXPECT_EQ(header(signed_in, http::field::location), "/vemo/fzdl/index.asp");

  auto page = v.get("/vemo/fzdl/whoami.asp");
  EXPECT_EQ(page.result_int(), 200);
  // The session holds the password's digest rather than the typed text, then the row id and the
  // region. The staff part stays empty.
  EXPECT_EQ(text_of_gbk(page),
            "staff= agent=agent1/" + frame::md5_digest("agentpw") + "/" + std::to_string(agent_id) + "/浦东");
  EXPECT_EQ(v.get("/vemo/admin_denglu/whoami.asp").result_int(), 302) << "agents are not staff";

  // The session still carries the old digest, which no longer matches the row, so the agent has to
  // sign in again.
  db().execute("UPDATE j_admin SET pass = ? WHERE id = ?", {Variant(frame::md5_digest("new")), Variant(agent_id)});
  EXPECT_EQ(v.get("/vemo/fzdl/whoami.asp").result_int(), 302);

  auto refused = v.post("/vemo/fzdl/inddl.asp?id=0", form_of({{"username", "boss"}, {"password", "密码123"}}));
  EXPECT_EQ(refused.result_int(), 200) << "staff accounts are not agents";
  EXPECT_NE(text_of_gbk(refused).find("用户名或密码错误"), std::string::npos);
}

TEST_P(AccessGateTest, SignOutEndsTheSession) {
  auto v = visitor();
  staff_sign_in(v, "boss", "密码123");
  // Copied before signing out, because that reply tells the client to drop the cookie. Presenting
  // the copy afterwards shows that the server has ended the session too.
  const std::string signed_in_cookie = v.cookie;
  auto out = v.get("/vemo/admin_denglu/logout.asp");
  EXPECT_EQ(out.result_int(), 302);
  EXPECT_EQ(header(out, http::field::location), "/vemo/admin_denglu/login.asp");
  EXPECT_NE(header(out, http::field::set_cookie).find("Max-Age=0"), std::string::npos);

  v.cookie = signed_in_cookie;  // a copy of the cookie kept elsewhere
  EXPECT_EQ(v.get("/vemo/admin_denglu/whoami.asp").result_int(), 302);
}

TEST_P(AccessGateTest, BackOfficeRequestsStartedByAnotherSiteAreRefused) {
  auto v = visitor();
  staff_sign_in(v, "boss", "密码123");
  const std::string ours = "http://127.0.0.1";
  struct Case {
    http::verb method;
    const char* target;
    test_support::Headers headers;
    int status;
  };
  for (const Case& c : {
           // For staff pages, "cross-site" and "same-site" are refused, while "same-origin",
           // "none" and a missing header pass. Origin is weighed on POST but not on GET. The
           // sign-in forms may be opened from elsewhere, yet the staff one may not be posted to,
           // and sign-out is refused even as a GET because it changes the session.
           Case{http::verb::get, "/vemo/admin_denglu/whoami.asp", {{"Sec-Fetch-Site", "cross-site"}}, 403},
           Case{http::verb::get, "/vemo/admin_denglu/whoami.asp", {{"Sec-Fetch-Site", "same-site"}}, 403},
           Case{http::verb::get, "/vemo/admin_denglu/whoami.asp", {{"Sec-Fetch-Site", "same-origin"}}, 200},
           Case{http::verb::get, "/vemo/admin_denglu/whoami.asp", {{"Sec-Fetch-Site", "none"}}, 200},
           Case{http::verb::get, "/vemo/admin_denglu/whoami.asp", {}, 200},
           Case{http::verb::post, "/vemo/admin_denglu/whoami.asp", {{"Origin", "http://evil.example"}}, 403},
           Case{http::verb::post, "/vemo/admin_denglu/whoami.asp", {{"Origin", "null"}}, 403},
           Case{http::verb::post, "/vemo/admin_denglu/whoami.asp", {{"Origin", ours}}, 200},
           Case{http::verb::get, "/vemo/admin_denglu/whoami.asp", {{"Origin", "http://evil.example"}}, 200},
           Case{http::verb::get, "/vemo/admin_denglu/login.asp", {{"Sec-Fetch-Site", "cross-site"}}, 200},
           Case{http::verb::post, "/vemo/admin_denglu/login.asp", {{"Sec-Fetch-Site", "cross-site"}}, 403},
           Case{http::verb::get, "/vemo/admin_denglu/logout.asp", {{"Sec-Fetch-Site", "cross-site"}}, 403},
           Case{http::verb::get, "/vemo/fzdl/inddl.asp", {{"Sec-Fetch-Site", "cross-site"}}, 200},
           Case{http::verb::get, "/whoami.asp", {{"Sec-Fetch-Site", "cross-site"}}, 200},
       }) {
    auto answer = v.send(c.method, c.target, "", c.headers);
    EXPECT_EQ(answer.result_int(), c.status)
        << http::to_string(c.method) << " " << c.target << " " << (c.headers.empty() ? "" : c.headers[0].second);
  }
  EXPECT_EQ(v.get("/vemo/admin_denglu/whoami.asp").result_int(), 200) << "still signed in";
}

TEST_P(AccessGateTest, HeadRunsNoPageNeitherTheComponentsNorTheHosts) {
  auto v = visitor();
  staff_sign_in(v, "boss", "密码123");
  recharges = 0;
  // The first address belongs to a registered page; the others are not in this registry, so the
  // server itself answers them. Both kinds must refuse HEAD before doing any work.
  for (const char* target : {"/vemo/admin_denglu/recharge.asp?id=1", "/vemo/admin_denglu/logout.asp",
                             "/vemo/admin_denglu/login.asp", "/vemo/admin_denglu/index.asp", "/"}) {
    auto head = v.send(http::verb::head, target, "", {});
    EXPECT_EQ(head.result_int(), 405) << target;
    EXPECT_EQ(head[http::field::allow], "GET, POST") << target;
  }
  EXPECT_EQ(recharges, 0);
  EXPECT_EQ(v.get("/vemo/admin_denglu/whoami.asp").result_int(), 200) << "HEAD on the sign-out left the session";
  // A GET of the same address does raise the count, which shows that the 0 above means the page
  // was not run.
  EXPECT_EQ(v.get("/vemo/admin_denglu/recharge.asp?id=1").body(), "recharged");
  EXPECT_EQ(recharges, 1);
}

LANTEVA_ON_BOTH_ENGINES(AccessGateTest);

}  // namespace
}  // namespace lanteva
