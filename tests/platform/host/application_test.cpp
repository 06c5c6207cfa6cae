/*
 * Checks the in-memory application object: named values whose keys ignore case, and a lock that
 * belongs to a thread and counts its holds. The lock tests need a second thread, because the owner
 * itself never waits.
 */
#include "platform/host/application.h"
#include "support/deadline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace lanteva::host {
namespace {

TEST(Application, ValuesByKeyWithoutRegardToCase) {
  auto application = make_memory_application();
  application->set("connstr", Variant("sqlite:x.db"));
  application->set("ItemID", Variant(std::int32_t{3}));
  // Overwrites the value of ItemID but not its spelling: Contents still lists the key as first
  // set.
  application->set("ITEMID", Variant(std::int32_t{4}));
  EXPECT_EQ(application->get("CONNSTR"), Variant("sqlite:x.db"));
  EXPECT_EQ(application->get("itemid"), Variant(std::int32_t{4}));
  EXPECT_TRUE(application->get("xx").is_empty());
  EXPECT_EQ(application->Contents(), (std::vector<std::string>{"connstr", "ItemID"}));

  application->Remove("itemID");
  application->Remove("never there");
  EXPECT_EQ(application->Contents(), std::vector<std::string>{"connstr"});
  application->RemoveAll();
  EXPECT_TRUE(application->Contents().empty());
}

TEST(Application, LockHoldsOtherThreadsLockUntilUnLockAndIsReentrant) {
  auto application = make_memory_application();
  application->Lock();
  application->Lock();  // the same page again: no deadlock

  std::atomic<bool> other_has_lock{false};
  std::thread other([&] {
    application->Lock();
    other_has_lock = true;
    application->UnLock();
  });
  application->UnLock();
  // Gives the other thread time to reach Lock. A late start can't fail the test, since the flag
  // then stays false anyway.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(other_has_lock) << "one UnLock of two must still hold the lock";
  application->UnLock();
  other.join();
  EXPECT_TRUE(other_has_lock);
}

TEST(Application, APageEndGivesUpALockThePageLeftHeld) {
  auto application = make_memory_application();
  std::thread page([&] {
    application->Lock();
    application->Lock();
    application->UnLock();  // an UnLock of another thread's lock is ignored
    // Two Locks and one UnLock leave one hold, which this call has to drop.
    application->release_page_lock();
  });
  page.join();
  application->UnLock();  // not held by this thread: ignored
  // The deadline turns a lock that is still held into a failed check and not a test that hangs.
  EXPECT_TRUE(test_support::finishes_within(std::chrono::seconds(5), [application] {
    application->Lock();
    application->UnLock();
  })) << "the lock the page left held was not given up";
}

}  // namespace
}  // namespace lanteva::host
