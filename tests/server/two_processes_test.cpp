// Two `lanteva serve` processes on one PostgreSQL database, as behind a
// balancer: what a visitor or a page keeps through one, the other sees.
#include "platform/gbk.h"
#include "platform/variant.h"
#include "platform/host/database_stores.h"
#include "server/loopback.h"
#include "server/server_process.h"
#include "support/back_office.h"
#include "support/fixture_http_server.h"
#include "support/page_reading.h"
#include "support/temporary_folder.h"
#include "support/test_databases.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <functional>

namespace lanteva {
namespace {

using test_support::ServerProcess;
using test_support::text_of_gbk;
using test_support::Visitor;

// Starts two servers with the same arguments, so that whatever one knows of the other's work has
// to come through the shared database or folders. Tests pick a process for each request and so
// play the balancer.
class TwoProcessesTest : public test_support::MigratedEngineTest {
 protected:
  void SetUp() override {
    MigratedEngineTest::SetUp();
    // A skip in the base SetUp returns from that function alone; without this check the code below
    // would go on with a database that may not be there.
    if (IsSkipped()) return;
    if (engine() != db::Engine::postgresql) GTEST_SKIP() << "the processes share a PostgreSQL database";
    folder = std::make_unique<test_support::TemporaryFolder>("lanteva_two_");
    std::filesystem::create_directories(*folder / "site");
    test_support::add_staff_account(db(), "boss", "1", "bosspass");
    // Sessions are put in the database here, which is what lets a cookie issued by one process
    // mean something to the other. The run folder is shared for the same reason.
    for (auto* process : {&one, &other}) {
      *process = std::make_unique<ServerProcess>(std::vector<std::string>{
          "--db", connection_string(), "--data", (*folder / "data").string(), "--site", (*folder / "site").string(),
          "--session-store", "database", "--workers", "2", "--run-folder", (*folder / "run").string(),
          "--fetch-private-addresses"});
    }
  }

  void TearDown() override {
    // Both processes stop before the folder they work in is deleted and before the base class
    // tears down its database. After a skip the pointers are null and reset does nothing.
    one.reset();
    other.reset();
    folder.reset();
    MigratedEngineTest::TearDown();
  }

  // A failed sign-in is reported but does not stop the test, as EXPECT is used; callers that
  // depend on the cookie may assert it themselves.
  Visitor signed_in_through(const ServerProcess& process) {
    Visitor visitor(process.port());
    auto answer = visitor.post("/vemo/admin_denglu/login.asp", "username=boss&password=bosspass");
    EXPECT_EQ(answer.result_int(), 302) << text_of_gbk(answer);
    return visitor;
  }

  // The same visitor, its next request balanced to another process.
  static Visitor through(const ServerProcess& process, const Visitor& visitor) {
    // Just the cookie is carried over. The result is a separate visitor, so a cookie it receives
    // later does not reach the one it was made from.
    Visitor moved(process.port());
    moved.cookie = visitor.cookie;
    return moved;
  }

  std::unique_ptr<test_support::TemporaryFolder> folder;
  std::unique_ptr<ServerProcess> one;
  std::unique_ptr<ServerProcess> other;
};

constexpr const char* staff_menu = "/vemo/admin_denglu/menu.asp";

// Goes one way with the session and comes back: signed in through one, used and ended through the
// other, then tried again where it began.
TEST_P(TwoProcessesTest, SignedInThroughOneIsSignedInOnTheOtherUntilSignedOutThroughIt) {
  Visitor first = signed_in_through(*one);
  ASSERT_FALSE(first.cookie.empty());
  Visitor second = through(*other, first);
  EXPECT_EQ(second.get(staff_menu).result_int(), 200) << other->log();
  EXPECT_EQ(second.get("/vemo/admin_denglu/logout.asp").result_int(), 302);

  // `first` still holds the cookie from the sign-in, as the sign-out went through another visitor.
  // The refusal must therefore come from the ended session and not from a lost cookie.
  Visitor back = through(*one, first);
  auto refused = back.get(staff_menu);
  EXPECT_EQ(refused.result_int(), 302) << "signed out on every process";
  EXPECT_NE(std::string(refused[boost::beast::http::field::location]).find("login.asp"), std::string::npos);
}

TEST_P(TwoProcessesTest, AStaffMemberDemotedElsewhereIsTurnedAwayWithinMoments) {
  Visitor first = signed_in_through(*one);
  Visitor second = through(*other, first);
  // Repeated requests give the process the chance to remember the account as staff before the row
  // changes, so a remembered grade would show up below.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(second.get(staff_menu).result_int(), 200) << other->log();
  // Written straight to the table, so neither process is told of the change by a request.
  db().execute("UPDATE j_admin SET dj = 'yes' WHERE juser = 'boss'");

  // The old grade may be served for a short while. The loop asks again until the answer is no
  // longer 200 or two seconds are over, and the last status is then judged, so a page still served
  // at the deadline fails.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  int status = 200;
  while (status == 200 && std::chrono::steady_clock::now() < deadline) status = second.get(staff_menu).result_int();
  EXPECT_EQ(status, 302);
  // The first process gets a single try, with no waiting.
  EXPECT_EQ(first.get(staff_menu).result_int(), 302);
}

// Deletes one of two entries through the first process, then lets the second list and remove what
// remains. Its page must name entry 2 and not entry 1.
TEST_P(TwoProcessesTest, ACacheEntryRemovedThroughOneIsGoneOnTheOther) {
  // Entries as a run through either process leaves them.
  auto entries = host::make_database_application(connection_string());
  for (int id : {1, 2}) {
    entries->set("mymorwen_newsitem" + std::to_string(id),
                 Variant(VariantArray{Variant(VariantArray{}), Variant(Now())}));
  }
  Visitor staff = signed_in_through(*one);
  EXPECT_EQ(staff.get("/vemo/admin_denglu/admin_caijie.asp?action=del&emID=1").result_int(), 302) << one->log();

  // The remove action reports the entries it clears, so this one request serves both as the
  // listing and as the removal checked below.
  const std::string listing = text_of_gbk(through(*other, staff).get("/vemo/admin_denglu/admin_caijie.asp?action=remove"));
  EXPECT_EQ(listing.find("mymorwen_newsitem1"), std::string::npos) << listing;
  EXPECT_NE(listing.find("更新 <b>mymorwen_newsitem2</b> 完成"), std::string::npos) << listing;
  EXPECT_TRUE(entries->get("mymorwen_newsitem2").is_empty()) << "removed through the other";
  EXPECT_FALSE(entries->get("connstr").is_empty()) << "the site's own values stay";
}

// A run over two items of a fixture site: five articles in all.
class TwoProcessesRunTest : public TwoProcessesTest {
 protected:
  // Builds the site to be collected from before the items, as each item stores the address of its
  // list page.
  void SetUp() override {
    TwoProcessesTest::SetUp();
    if (IsSkipped()) return;
    // Pages are sent in GBK because the items below declare the encoding gb2312, whose characters
    // GBK encodes with the same bytes.
    const auto page = [](const std::string& body) {
      return test_support::CannedReply{200, "Content-Type: text/html\r\n", encode_gbk(body)};
    };
    source.answer("/one/list.htm", page("<div id=list><a href=\"a1.htm\">1</a><a href=\"a2.htm\">2</a>"
                                        "<a href=\"a3.htm\">3</a></div>"));
    source.answer("/two/list.htm", page("<div id=list><a href=\"b1.htm\">1</a><a href=\"b2.htm\">2</a></div>"));
    for (const auto& [path, title] : titles) {
      source.answer(path, page("<h1>" + title + "</h1><div id=text>正文" + title + "</div><!--end-->"));
    }
    // The two ids joined by a comma, such as "1,2", form the emID value with which run() begins.
    items = std::to_string(add_item("甲", "/one/list.htm")) + "," + std::to_string(add_item("乙", "/two/list.htm"));
  }

  // The two code columns hold marks joined by "$$$". The list code splits into "<div id=list>",
  // "</div>", "<a href=\"", "\">", "0" and "0": the marks around the list, those around each link,
  // then two zeros. The article code begins likewise with the marks around the title and the text.
  // They must fit the pages that SetUp serves, so change both together.
  std::int32_t add_item(const std::string& name, const std::string& list_path) {
    return static_cast<std::int32_t>(db().insert(
        "INSERT INTO J_NC_NewsItem (ItemName, ChannelID, ClassID, StopItem, Encoding, IsDown, PathForm, AllHits, "
        "RemoveCode, RemoteListUrl, PaginalList, IsPagination, startid, lastid, FindListCode, FindInfoCode, "
        "IsNextPage, strReplace, stopGather, RepeatDeal, setInterval) "
        "VALUES (?, 4, 0, 1, 'gb2312', 0, 0, 50, '0|0|0|0|0|0|0|0|0|0|0|', ?, '', 0, 1, 2, ?, ?, 0, '', 0, 0, 500)",
        {Variant(name), Variant(source.url(list_path)), Variant("<div id=list>$$$</div>$$$<a href=\"$$$\">$$$0$$$0"),
         Variant("<h1>$$$</h1>$$$<div id=text>$$$</div><!--end-->$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$")},
        "ItemID"));
  }

  // The address the page's timed script or refresh goes to next, or "".
  static std::string next_address(const std::string& body) {
    // A page without a next step gives "", which ends the loop in run().
    const std::optional<std::string> query = test_support::next_run_query(body);
    return query ? "/vemo/admin_denglu/admin_caijie.asp?" + *query : "";
  }

  // Follows the run from begin to its banner, each request through the
  // process `pick` names for it; the pages' bodies.
  std::vector<std::string> run(const Visitor& staff, const std::function<const ServerProcess&(int)>& pick) {
    std::vector<std::string> pages;
    std::string address = "/vemo/admin_denglu/admin_caijie.asp?action=begin&emID=" + items;
    // The limit keeps a run that goes round in circles from hanging the test; it then fails below.
    for (int step = 0; step < 30 && !address.empty(); ++step) {
      const ServerProcess& process = pick(step);
      // A new visitor is made for each request, so nothing but the staff cookie passes from step
      // to step on this side.
      auto answer = through(process, staff).get(address);
      EXPECT_EQ(answer.result_int(), 200) << address << "\n" << process.log();
      pages.push_back(text_of_gbk(answer));
      // The page is stored before this check, so in a finished run the last element is the banner,
      // where expect_every_article_once looks for the tally.
      if (address.find("action=yes") != std::string::npos) return pages;
      address = next_address(pages.back());
    }
    ADD_FAILURE() << "the run did not reach its banner";
    return pages;
  }

  // One row per title rules out a lost or doubled article, and the total of 5 rules out rows under
  // other titles.
  void expect_every_article_once(const std::vector<std::string>& pages) {
    for (const auto& [path, title] : titles) {
      EXPECT_EQ(CLng(db().scalar("SELECT COUNT(*) FROM j_new WHERE title = ?", {Variant(title)})), 1) << title;
    }
    EXPECT_EQ(CLng(db().scalar("SELECT COUNT(*) FROM j_new")), 5);
    ASSERT_FALSE(pages.empty());
    EXPECT_NE(pages.back().find("成功采集 <font color=\"red\">5</font>"), std::string::npos) << pages.back();
    EXPECT_FALSE(std::filesystem::exists(*folder / "run" / "itemid.dat")) << "the finished run's list is gone";
  }

  // Feeds both the served pages and the checks. The totals of 5 in expect_every_article_once have
  // to follow its length.
  const std::vector<std::pair<std::string, std::string>> titles = {
      {"/one/a1.htm", "甲一"}, {"/one/a2.htm", "甲二"}, {"/one/a3.htm", "甲三"}, {"/two/b1.htm", "乙一"},
      {"/two/b2.htm", "乙二"}};
  test_support::FixtureHttpServer source;
  std::string items;
};

// Even steps go to the first process and odd ones to the second, so each step needs what the other
// process left behind.
TEST_P(TwoProcessesRunTest, ARunWhoseRequestsAlternateStoresEveryArticleOnce) {
  const Visitor staff = signed_in_through(*one);
  bool saw_list = false;
  const auto pages = run(staff, [&](int step) -> const ServerProcess& {
    // Step 1 is picked after the begin request was answered and before the next is sent, so the
    // list is looked for while the run is under way.
    if (step == 1) saw_list = std::filesystem::exists(*folder / "run" / "itemid.dat");
    return step % 2 == 0 ? *one : *other;
  });
  EXPECT_TRUE(saw_list) << "the run keeps its files in the run folder";
  EXPECT_FALSE(std::filesystem::exists(*folder / "site" / "vemo")) << "and none beside the page";
  expect_every_article_once(pages);
}

// Steps 0 to 4 alternate as one, other, one, other, one. The kill falls before request 5 is sent,
// so it hits between requests and not in the middle of an answer.
TEST_P(TwoProcessesRunTest, OneProcessKilledMidRunLosesNothingAndTheOtherCarriesOn) {
  const Visitor staff = signed_in_through(*one);
  const auto pages = run(staff, [&](int step) -> const ServerProcess& {
    if (step < 5) return step % 2 == 0 ? *one : *other;
    if (step == 5) one->kill();  // two articles in, the balancer now sends all to the other
    return *other;
  });
  expect_every_article_once(pages);
}

LANTEVA_ON_BOTH_ENGINES(TwoProcessesTest);
LANTEVA_ON_BOTH_ENGINES(TwoProcessesRunTest);

}  // namespace
}  // namespace lanteva
