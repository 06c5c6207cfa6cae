#include "server/page_workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <set>
#include <thread>
#include <vector>

namespace lanteva::server {
namespace {

// A chain of requests, each posted once the one before has ended, as a
// browser carries a collection run on: every one runs on the same thread.
TEST(PageWorkers, RequestsOneAtATimeStayOnTheWorkerThatFellIdleLast) {
  PageWorkers workers(4);
  std::set<std::thread::id> threads;
  for (int i = 0; i < 20; ++i) {
    std::promise<std::thread::id> ran;
    workers.post([&ran] { ran.set_value(std::this_thread::get_id()); });
    threads.insert(ran.get_future().get());
    // The worker is idle again before the next request, as between two
    // requests of a browser; a build beside the test can keep it from its
    // idle list for more than a millisecond.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(threads.size(), 1u);
}

TEST(PageWorkers, JobsRunAtOnceOnIdleWorkersAndJoinRunsWhatIsQueued) {
  PageWorkers workers(3);
  // Three jobs that wait for each other finish only if three workers run them at once.
  std::atomic<int> started{0};
  std::promise<void> all_started;
  std::atomic<int> finished{0};
  for (int i = 0; i < 3; ++i) {
    workers.post([&] {
      if (++started == 3) all_started.set_value();
      while (started < 3) std::this_thread::yield();
      ++finished;
    });
  }
  ASSERT_EQ(all_started.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
  std::atomic<int> queued_ran{0};
  for (int i = 0; i < 50; ++i) workers.post([&queued_ran] { ++queued_ran; });
  PageWorkers single(1);
  std::vector<int> single_order;
  for (int i = 0; i < 50; ++i) single.post([&single_order, i] { single_order.push_back(i); });
  single.join();
  workers.join();
  EXPECT_EQ(finished, 3);
  EXPECT_EQ(queued_ran, 50);
  std::vector<int> expected;
  for (int i = 0; i < 50; ++i) expected.push_back(i);
  EXPECT_EQ(single_order, expected);
}

}  // namespace
}  // namespace lanteva::server
