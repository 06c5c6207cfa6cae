// A visitor gets a session (a stored row, a cookie) only when a page writes
// one or a sign-in makes it: on SQLite with sessions in memory, on
// PostgreSQL with sessions in the database, through the real server and
// the real component.
#include "frame/registry.h"
#include "platform/host/database_stores.h"
#include "server/loopback.h"
#include "support/back_office.h"
#include "support/test_databases.h"

#include <gtest/gtest.h>

namespace lanteva {
namespace {

using test_support::Answer;
using test_support::LoopbackServer;
using test_support::Visitor;
namespace http = boost::beast::http;

class SessionsWhenWrittenTest : public test_support::MigratedEngineTest {
 protected:
  void SetUp() override {
    MigratedEngineTest::SetUp();
    // A return from the base SetUp leaves only that function, so a skip has to be checked again
    // before the database is used.
    if (IsSkipped()) return;
    test_support::add_staff_account(db(), "boss", "1", "bosspass");
    // The sub-site that the host abc.example.com belongs to; the second test needs its city and
    // region.
    db().execute("INSERT INTO j_web (webdlurl, webdlshi, webdlqy) VALUES ('abc', '上海', '浦东')");
    test_support::LoopbackOptions options;
    if (engine() == db::Engine::postgresql) {
      host::DatabaseSessionOptions stored;
      // Keeps the store from removing rows in the background while the tests count them.
      stored.remove_in_background = false;
      options.sessions = std::make_shared<host::DatabaseSessionStore>(connection_string(), stored);
    }
    server = std::make_unique<LoopbackServer>(component_registry(), connection_string(), options);
  }

  // The connection goes to the loopback port, so the host name set here is what tells the server
  // which site is visited.
  Visitor visitor(const std::string& host) const {
    Visitor v(server->port());
    v.host = host;
    return v;
  }

  // Sessions the store holds, and on PostgreSQL every row of them too.
  std::int64_t sessions_held() const {
    // The store's own count must equal the number of rows, so a session kept in only one of the
    // two places fails the test.
    const auto held = static_cast<std::int64_t>(server->session_count());
    if (engine() == db::Engine::postgresql) {
      EXPECT_EQ(CLng(db().scalar("SELECT COUNT(*) FROM host_sessions")), held);
    }
    return held;
  }

  std::unique_ptr<LoopbackServer> server;
};

// Beast gives an empty string for a header that is absent, so "" means that no cookie was set.
std::string set_cookie(const Answer& answer) { return std::string(answer[http::field::set_cookie]); }

TEST_P(SessionsWhenWrittenTest, PagesThatOnlyReadKeepNoSessionAndSetNoCookie) {
  struct Hit {
    const char* host;
    http::verb method;
    const char* target;
    const char* form;
    int status;
  };
  // A wrong password and a page that turns the visitor away are among the hits, since a refusal
  // must not leave a session either.
  const Hit hits[] = {
      {"www.example.com", http::verb::get, "/", "", 200},
      {"www.example.com", http::verb::get, "/my_index.asp", "", 302},  // the main site's front door
      {"127.0.0.1", http::verb::get, "/my_index.asp", "", 302},
      {"www.example.com", http::verb::get, "/vemo/admin_denglu/login.asp", "", 200},
      {"www.example.com", http::verb::get, "/vemo/fzdl/inddl.asp", "", 200},
      {"www.example.com", http::verb::post, "/vemo/admin_denglu/login.asp", "username=boss&password=wrong", 200},
      {"www.example.com", http::verb::get, "/vemo/admin_denglu/admin_admin.asp", "", 302},  // turned away
  };
  for (int round = 0; round < 3; ++round) {
    for (const Hit& hit : hits) {
      // A new visitor for each hit, so no cookie carries over: three rounds of seven hits make 21
      // first visits, and the count after them must still be 0.
      Visitor v = visitor(hit.host);
      Answer answer = hit.method == http::verb::get ? v.get(hit.target) : v.post(hit.target, hit.form);
      EXPECT_EQ(answer.result_int(), hit.status) << hit.host << hit.target;
      EXPECT_EQ(set_cookie(answer), "") << hit.host << hit.target;
    }
  }
  EXPECT_EQ(sessions_held(), 0);
  if (engine() == db::Engine::postgresql) {
    EXPECT_EQ(CLng(db().scalar("SELECT COUNT(*) FROM host_session_values")), 0);
  }
}

TEST_P(SessionsWhenWrittenTest, APageThatWritesTheSessionOrASignInKeepsOne) {
  // A sub-site's front door keeps the sub-site's city and region.
  Visitor sub_site = visitor("abc.example.com");
  Answer front = sub_site.get("/my_index.asp");
  EXPECT_EQ(front.result_int(), 302);
  EXPECT_EQ(front[http::field::location], "/vemo/city.asp");
  // Stops the test here on failure, because the later steps need this cookie to be sent back.
  ASSERT_NE(sub_site.cookie, "");
  EXPECT_EQ(sessions_held(), 1);
  if (engine() == db::Engine::postgresql) {
    // One session holds three values, each in a row of its own.
    EXPECT_EQ(CLng(db().scalar("SELECT COUNT(*) FROM host_session_values WHERE name_key IN ('myurl', 'usty', 'usqy')")),
              3);
  }
  EXPECT_EQ(set_cookie(sub_site.get("/my_index.asp")), "") << "the kept session serves the next visit";
  EXPECT_EQ(sessions_held(), 1);

  // A second visitor without the first one's cookie, so signing in adds a session and the total
  // becomes 2.
  Visitor staff = visitor("www.example.com");
  Answer signed_in = staff.post("/vemo/admin_denglu/login.asp", "username=boss&password=bosspass");
  EXPECT_EQ(signed_in.result_int(), 302);
  EXPECT_NE(set_cookie(signed_in), "");
  // The same page answered 302 to a visitor who had not signed in, so 200 shows that the session
  // was found again through the cookie.
  EXPECT_EQ(staff.get("/vemo/admin_denglu/admin_admin.asp").result_int(), 200);
  EXPECT_EQ(sessions_held(), 2);
}

LANTEVA_ON_BOTH_ENGINES(SessionsWhenWrittenTest);

}  // namespace
}  // namespace lanteva
