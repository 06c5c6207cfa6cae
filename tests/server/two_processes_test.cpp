// Two `lanteva serve` processes on one PostgreSQL database, as behind a
// balancer: what a visitor or a page keeps through one, the other sees.
#include "platform/gbk.h"
#include "platform/host/database_stores.h"
#include "server/loopback.h"
#include "server/server_process.h"
#include "support/back_office.h"
#include "support/test_databases.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace lanteva {
namespace {

using test_support::ServerProcess;
using test_support::text_of_gbk;
using test_support::Visitor;

class TwoProcessesTest : public test_support::MigratedEngineTest {
 protected:
  void SetUp() override {
    MigratedEngineTest::SetUp();
    if (IsSkipped()) return;
    if (engine() != db::Engine::postgresql) GTEST_SKIP() << "the processes share a PostgreSQL database";
    folder = std::filesystem::temp_directory_path() /
             ("lanteva_two_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder / "site");
    test_support::add_staff_account(db(), "boss", "1", "bosspass");
    for (auto* process : {&one, &other}) {
      *process = std::make_unique<ServerProcess>(std::vector<std::string>{
          "--db", connection_string(), "--data", (folder / "data").string(), "--site", (folder / "site").string(),
          "--session-store", "database", "--workers", "2"});
    }
  }

  void TearDown() override {
    one.reset();
    other.reset();
    if (!folder.empty()) std::filesystem::remove_all(folder);
    MigratedEngineTest::TearDown();
  }

  Visitor signed_in_through(const ServerProcess& process) {
    Visitor visitor(process.port());
    auto answer = visitor.post("/vemo/admin_denglu/login.asp", "username=boss&password=bosspass");
    EXPECT_EQ(answer.result_int(), 302) << text_of_gbk(answer);
    return visitor;
  }

  // The same visitor, its next request balanced to another process.
  static Visitor through(const ServerProcess& process, const Visitor& visitor) {
    Visitor moved(process.port());
    moved.cookie = visitor.cookie;
    return moved;
  }

  std::filesystem::path folder;
  std::unique_ptr<ServerProcess> one;
  std::unique_ptr<ServerProcess> other;
};

constexpr const char* staff_menu = "/vemo/admin_denglu/menu.asp";

TEST_P(TwoProcessesTest, SignedInThroughOneIsSignedInOnTheOtherUntilSignedOutThroughIt) {
  Visitor first = signed_in_through(*one);
  ASSERT_FALSE(first.cookie.empty());
  Visitor second = through(*other, first);
  EXPECT_EQ(second.get(staff_menu).result_int(), 200) << other->log();
  EXPECT_EQ(second.get("/vemo/admin_denglu/logout.asp").result_int(), 302);

  Visitor back = through(*one, first);
  auto refused = back.get(staff_menu);
  EXPECT_EQ(refused.result_int(), 302) << "signed out on every process";
  EXPECT_NE(std::string(refused[boost::beast::http::field::location]).find("login.asp"), std::string::npos);
}

TEST_P(TwoProcessesTest, ACacheEntryRemovedThroughOneIsGoneOnTheOther) {
  // Entries as a run through either process leaves them.
  auto entries = host::make_database_application(connection_string());
  for (int id : {1, 2}) {
    entries->set("mymorwen_newsitem" + std::to_string(id),
                 Variant(VariantArray{Variant(VariantArray{}), Variant(Now())}));
  }
  Visitor staff = signed_in_through(*one);
  EXPECT_EQ(staff.get("/vemo/admin_denglu/admin_caijie.asp?action=del&emID=1").result_int(), 302) << one->log();

  const std::string listing = text_of_gbk(through(*other, staff).get("/vemo/admin_denglu/admin_caijie.asp?action=remove"));
  EXPECT_EQ(listing.find("mymorwen_newsitem1"), std::string::npos) << listing;
  EXPECT_NE(listing.find("更新 <b>mymorwen_newsitem2</b> 完成"), std::string::npos) << listing;
  EXPECT_TRUE(entries->get("mymorwen_newsitem2").is_empty()) << "removed through the other";
  EXPECT_FALSE(entries->get("connstr").is_empty()) << "the site's own values stay";
}

LANTEVA_ON_BOTH_ENGINES(TwoProcessesTest);

}  // namespace
}  // namespace lanteva
