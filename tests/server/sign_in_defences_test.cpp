// Sign-in under attack, through the real server and the real staff accounts
// page: guessing is slowed, and a staff session lasts only while its
// account keeps its id, name and password.
#include "frame/md5.h"
#include "frame/registry.h"
#include "platform/gbk.h"
#include "server/loopback.h"
#include "support/manual_clock.h"
#include "support/test_databases.h"

#include <gtest/gtest.h>

namespace lanteva {
namespace {

using test_support::Answer;
using test_support::header;
using test_support::LoopbackOptions;
using test_support::LoopbackServer;
using test_support::text_of_gbk;
using test_support::Visitor;
using namespace std::chrono_literals;
namespace http = boost::beast::http;

constexpr const char* accounts_page = "/vemo/admin_denglu/admin_admin.asp";

// Each test gets two accounts, boss at level 1 and reviewer at level 2, and a server of its own,
// so failure counts and sessions do not carry over from one test to the next.
class SignInDefencesTest : public test_support::MigratedEngineTest {
 protected:
  void SetUp() override {
    MigratedEngineTest::SetUp();
    // A skip in the base SetUp returns from that function alone. Without this check the inserts
    // below would still run against a database that was not set up.
    if (IsSkipped()) return;
    boss_id = add_account("boss", "bosspass", "1");
    reviewer_id = add_account("reviewer", "review1", "2");
    LoopbackOptions options;
    // The tests connect over loopback, so each request seems to come through this proxy and its
    // forwarded headers are heeded.
    options.trusted_proxies = {"127.0.0.1"};
    // Waits are measured on the fixture's clock, so a test moves time with advance() instead of
    // sleeping.
    options.clock = clock.reader();
    server = std::make_unique<LoopbackServer>(component_registry(), connection_string(), options);
  }

  // Writes the row straight into the table, past the page's password rules, and stores the MD5
  // digest in place of the password. The returned id is what the page takes as its id parameter.
  std::int32_t add_account(const std::string& name, const std::string& password, const std::string& level) {
    return static_cast<std::int32_t>(db().insert("INSERT INTO j_admin (juser, pass, dj) VALUES (?, ?, ?)",
                                                 {Variant(name), Variant(frame::md5_digest(password)), Variant(level)},
                                                 "id"));
  }

  // Returns the raw answer for the caller to judge: 302 is a sign-in, 200 the form again with its
  // error, 429 a refusal to try yet.
  Answer sign_in(Visitor& v, const std::string& name, const std::string& password) {
    return v.post("/vemo/admin_denglu/login.asp",
                  "username=" + percent_encode_gbk(name) + "&password=" + percent_encode_gbk(password));
  }

  // A failed sign-in is recorded but the visitor is still returned, so later checks in the test
  // may fail for the same cause; look at the first failure.
  Visitor signed_in(const std::string& name, const std::string& password) {
    Visitor v(server->port());
    EXPECT_EQ(sign_in(v, name, password).result_int(), 302) << name;
    return v;
  }

  // Used as the test for a living session: every status but 200 counts as signed out.
  bool reaches_accounts_page(Visitor& v) { return v.get(accounts_page).result_int() == 200; }

  std::int32_t boss_id = 0;
  std::int32_t reviewer_id = 0;
  // Declared before the server, which holds a reader taken from it. Members are destroyed in
  // reverse order, so the clock outlives the server.
  test_support::ManualClock clock;
  std::unique_ptr<LoopbackServer> server;
};

TEST_P(SignInDefencesTest, AfterFiveFailuresEvenTheRightPasswordWaitsItsTurn) {
  Visitor v(server->port());
  // The fifth failure still gets the ordinary error page; only the attempt after it is held.
  for (int i = 0; i < 5; ++i) {
    auto failed = sign_in(v, "boss", "guess" + std::to_string(i));
    ASSERT_EQ(failed.result_int(), 200);
    ASSERT_NE(text_of_gbk(failed).find("用户名或密码错误"), std::string::npos);
  }
  auto held = sign_in(v, "boss", "bosspass");
  EXPECT_EQ(held.result_int(), 429);
  EXPECT_EQ(header(held, http::field::retry_after), "1");
  EXPECT_NE(text_of_gbk(held).find("登录失败次数过多，请 1 秒后再试"), std::string::npos);
  EXPECT_TRUE(v.cookie.empty());

  // 900 ms falls short of the second, and 100 ms more reaches exactly 1000 ms, which already
  // counts as over. The attempt refused in between did not lengthen the wait.
  clock.advance(900ms);
  EXPECT_EQ(sign_in(v, "boss", "bosspass").result_int(), 429) << "still within the second";
  clock.advance(100ms);
  EXPECT_EQ(sign_in(v, "boss", "bosspass").result_int(), 302) << "the wait is over";
  EXPECT_EQ(sign_in(v, "boss", "wrong").result_int(), 200) << "a success cleared the name's count";
}

TEST_P(SignInDefencesTest, OneClientGuessingManyNamesIsHeldBackToo) {
  Visitor v(server->port());
  // Each name fails once, far from five, and reviewer has not failed at all. Only a count kept for
  // the client can explain the 429 below.
  for (int i = 0; i < 5; ++i) sign_in(v, "name" + std::to_string(i), "x");
  EXPECT_EQ(sign_in(v, "reviewer", "review1").result_int(), 429);
}

TEST_P(SignInDefencesTest, ANewPasswordARenameOrADeletionEndsTheAccountsSessions) {
  Visitor boss = signed_in("boss", "bosspass");
  // Posts the edit form as boss and returns the page's text. Name and password are both sent each
  // time, so a caller changes one by repeating the other's present value.
  auto save = [&](std::int32_t id, const std::string& name, const std::string& password) {
    return text_of_gbk(boss.post(std::string(accounts_page) + "?action=save&id=" + std::to_string(id),
                                 "username=" + percent_encode_gbk(name) + "&password=" + percent_encode_gbk(password)));
  };

  Visitor reviewer = signed_in("reviewer", "review1");
  ASSERT_TRUE(reaches_accounts_page(reviewer));
  EXPECT_NE(save(reviewer_id, "reviewer", "review2").find("修改成功！"), std::string::npos);
  EXPECT_FALSE(reaches_accounts_page(reviewer)) << "a new password ends the session";

  reviewer = signed_in("reviewer", "review2");
  EXPECT_NE(save(reviewer_id, "renamed", "review2").find("修改成功！"), std::string::npos);
  EXPECT_FALSE(reaches_accounts_page(reviewer)) << "a rename ends the session";

  // A new account under the old name and password is someone else.
  auto added = boss.post(accounts_page + std::string("?action=save&id="),
                         "username=reviewer&password=review2");
  // The old session matches the new account in name and password alike, so only the id can tell
  // them apart.
  ASSERT_NE(text_of_gbk(added).find("修改成功！"), std::string::npos);
  EXPECT_FALSE(reaches_accounts_page(reviewer)) << "not inherited by a new account of the old name";

  Visitor renamed = signed_in("renamed", "review2");
  boss.get(std::string(accounts_page) + "?action=del&id=" + std::to_string(reviewer_id));
  EXPECT_FALSE(reaches_accounts_page(renamed)) << "a deletion ends the session";
  EXPECT_TRUE(reaches_accounts_page(boss)) << "the administrator changed others, not themselves";
}

TEST_P(SignInDefencesTest, PasswordsTheFormsOrTheDigestCannotTakeAreRefused) {
  Visitor boss = signed_in("boss", "bosspass");
  struct Case {
    std::string posted;
    const char* message;
  };
  // Ø, which GBK lacks, as GB18030's four bytes: sent as itself, not as
  // the "&#216;" a GBK page's form would make of it.
  const std::string eight_o_slashes = [] {
    std::string s;
    for (int i = 0; i < 8; ++i) s += "%81%30%89%31";
    return s;
  }();
  // The first password is one character short of six. The second has eight characters and so
  // passes the length rule, which leaves the character set as the ground for refusing it.
  for (const Case& c : {Case{"abc12", "密码至少要 6 个字符！"}, Case{eight_o_slashes, "网站无法保存的字符"}}) {
    auto answer = boss.post(std::string(accounts_page) + "?action=save&id=" + std::to_string(reviewer_id),
                            "username=reviewer&password=" + c.posted);
    EXPECT_NE(text_of_gbk(answer).find(c.message), std::string::npos) << c.posted;
    // An error message alone would not show that nothing was saved, so the stored digest is
    // compared as well.
    EXPECT_EQ(text_of(db().scalar("SELECT pass FROM j_admin WHERE id = ?", {Variant(reviewer_id)})),
              frame::md5_digest("review1"))
        << c.posted;
  }
  auto own = boss.post(std::string(accounts_page) + "?action=save&id=" + std::to_string(boss_id),
                       "username=boss&password=boss");
  EXPECT_NE(text_of_gbk(own).find("修改成功！"), std::string::npos) << "the own form asks four";
  EXPECT_TRUE(reaches_accounts_page(boss)) << "changing the own password keeps the own session";
}

TEST_P(SignInDefencesTest, TheCookieIsSecureWhenATrustedBalancerSaysTls) {
  Visitor v(server->port());
  auto answer = v.post("/vemo/admin_denglu/login.asp", "username=boss&password=bosspass",
                       {{"X-Forwarded-Proto", "https"}});
  EXPECT_TRUE(header(answer, http::field::set_cookie).ends_with("; SameSite=Strict; Secure"))
      << header(answer, http::field::set_cookie);
  Visitor plain(server->port());
  // Without the forwarded header the connection is plain HTTP, over which a browser would not send
  // a Secure cookie back.
  EXPECT_EQ(header(sign_in(plain, "reviewer", "review1"), http::field::set_cookie).find("Secure"), std::string::npos);
}

TEST_P(SignInDefencesTest, BehindATrustedBalancerFailuresCountAgainstTheForwardedClient) {
  const auto try_from = [&](const std::string& client, const std::string& name) {
    Visitor v(server->port());
    return v.post("/vemo/admin_denglu/login.asp", "username=" + name + "&password=wrong",
                  {{"X-Forwarded-For", "203.0.113.9, " + client}}).result_int();
  };
  for (int i = 0; i < 5; ++i) ASSERT_EQ(try_from("10.0.0.7", "name" + std::to_string(i)), 200);
  EXPECT_EQ(try_from("10.0.0.7", "name5"), 429) << "the forwarded address tried five names";
  EXPECT_EQ(try_from("10.0.0.8", "name6"), 200) << "another visitor behind the same balancer";
}

LANTEVA_ON_BOTH_ENGINES(SignInDefencesTest);

}  // namespace
}  // namespace lanteva
