// Many top-ups of one member at once, through the real server: every one
// counts and has its movement.
#include "frame/md5.h"
#include "frame/setup.h"
#include "platform/gbk.h"
#include "server/loopback.h"
#include "support/test_databases.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace lanteva::test_support {
namespace {

// Works on the database and a running server directly, without the page helpers of the other
// member tests.
class TopUpConcurrencyTest : public MigratedEngineTest {};

TEST_P(TopUpConcurrencyTest, ConcurrentTopUpsOfOneMemberSumExactly) {
  db().execute("INSERT INTO j_admin (juser, pass, dj) VALUES ('boss', ?, '1')", {frame::md5_digest("pw")});
  // The balance starts as NULL, so the first credit to arrive has to count it as 0 while the
  // others compete with it.
  const auto member = static_cast<std::int32_t>(
      db().insert("INSERT INTO j_user (j_f_s, j_name, zj) VALUES (1, 'zhang', NULL)", {}, "j_id"));
  // Eight workers for twenty clients let requests overlap, so two credits can meet on the same
  // row.
  LoopbackServer server(component_registry(), connection_string(), {.workers = 8});

  Visitor staff(server.port());
  // The redirect marks a successful login. The test stops here otherwise, since the threads all
  // borrow this session's cookie.
  ASSERT_EQ(staff.post("/vemo/admin_denglu/login.asp", "username=boss&password=pw").result_int(), 302);

  constexpr int clients = 20, per_client = 50;
  const std::string body = "ok=" + percent_encode_gbk("充值") + "&j_id=" + std::to_string(member) + "&zj=1.5";
  std::atomic<int> succeeded{0};
  std::mutex failure_lock;
  std::string first_failure;
  std::vector<std::thread> threads;
  for (int c = 0; c < clients; ++c) {
    // Capturing by reference works because the threads are joined before these locals end. Each
    // thread opens a Visitor of its own.
    threads.emplace_back([&] {
      Visitor visitor(server.port());
      visitor.cookie = staff.cookie;
      for (int n = 0; n < per_client; ++n) {
        const Answer answer = visitor.post("/vemo/admin_denglu/add.asp?type=add", body);
        const std::string text = text_of_gbk(answer);
        // Status 200 alone proves nothing, as a refused top-up is also a normal page; the success
        // text decides.
        if (answer.result_int() == 200 && text.find("充值成功") != std::string::npos) {
          ++succeeded;
        } else {
          // The counter is atomic, but the string is not, so the first failure is kept under a
          // lock.
          const std::lock_guard lock(failure_lock);
          if (first_failure.empty()) first_failure = std::to_string(answer.result_int()) + " " + text.substr(0, 300);
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();

  constexpr int total = clients * per_client;
  EXPECT_EQ(succeeded.load(), total) << first_failure;
  // 20 times 50 top-ups of 1.5 make 1500. A lost update would leave less, even with each answer
  // reporting success.
  EXPECT_EQ(CDbl(db().scalar("SELECT zj FROM j_user WHERE j_id = ?", {member})), 1.5 * total);
  EXPECT_EQ(CLng(db().scalar("SELECT COUNT(*) FROM j_xiaofei WHERE j_te_id = ?", {std::to_string(member)})), total);
  // Each movement carries the balance its own credit left: all different.
  EXPECT_EQ(CLng(db().scalar("SELECT COUNT(DISTINCT zong) FROM j_xiaofei")), total);
  // The highest balance on record must equal the final one.
  EXPECT_EQ(CDbl(db().scalar("SELECT MAX(zong) FROM j_xiaofei")), 1.5 * total);
}

LANTEVA_ON_BOTH_ENGINES(TopUpConcurrencyTest);

}  // namespace
}  // namespace lanteva::test_support
