/*
 * Checks the values one session holds, the in-memory store that creates, finds, expires and evicts
 * sessions, and the pending session that enters a store only once something in it changes. In the
 * store, find() does more than look up: it restarts the session's idle time, so the order of finds
 * decides what expires or is evicted.
 */
#include "platform/host/session.h"

#include "platform/host/pending_session.h"
#include "support/manual_clock.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <thread>

namespace lanteva::host {
namespace {

TEST(SessionState, KeysIgnoreCaseAndNeverSetReadsEmpty) {
  SessionState session("id");
  EXPECT_TRUE(session.get("admin__user").is_empty());
  session.set("admin__user", Variant("boss"));
  // The other spelling overwrites the same entry, so keys() still lists a single name.
  session.set("ADMIN__USER", Variant("chief"));
  EXPECT_EQ(session.get("Admin__User"), Variant("chief"));
  EXPECT_EQ(session.keys(), std::vector<std::string>{"admin__user"});
  session.remove("admin__USER");
  EXPECT_TRUE(session.get("admin__user").is_empty());
}

TEST(MemorySessionStore, GivesUnguessableIdsAndFindsTheSameSessionAgain) {
  auto store = make_memory_session_store(std::chrono::minutes(20));
  std::set<std::string> ids;
  for (int i = 0; i < 100; ++i) {
    auto session = store->create();
    EXPECT_EQ(session->id().size(), 32u);
    EXPECT_EQ(session->id().find_first_not_of("0123456789abcdef"), std::string::npos);
    ids.insert(session->id());
  }
  EXPECT_EQ(ids.size(), 100u);

  auto session = store->create();
  session->set("duser", Variant("agent"));
  EXPECT_EQ(store->find(session->id()), session);
  // A well-formed id that was not given out finds nothing, and no session is made for it.
  EXPECT_EQ(store->find("0123456789abcdef0123456789abcdef"), nullptr);
  store->erase(session->id());
  EXPECT_EQ(store->find(session->id()), nullptr);
}

TEST(MemorySessionStore, AnIdleSessionExpires) {
  test_support::ManualClock clock;
  auto store = make_memory_session_store(std::chrono::seconds(2), 100, clock.reader());
  auto session = store->create();
  // Each step of 1200 ms is under the 2 s limit but two make 2400 ms, so the second find succeeds
  // only because the first restarted the idle time. The last step passes the limit by 1 ms.
  clock.advance(std::chrono::milliseconds(1200));
  EXPECT_NE(store->find(session->id()), nullptr);  // touched: the idle time starts again
  clock.advance(std::chrono::milliseconds(1200));
  EXPECT_NE(store->find(session->id()), nullptr);
  clock.advance(std::chrono::milliseconds(2001));
  EXPECT_EQ(store->find(session->id()), nullptr);
}

TEST(MemorySessionStore, WhenFullTheLongestIdleUnsignedSessionGoesFirst) {
  auto store = make_memory_session_store(std::chrono::minutes(20), 3);
  auto signed_in = store->create();
  signed_in->mark_signed_in();
  auto older = store->create();
  auto newer = store->create();
  store->find(signed_in->id());  // the signed-in one is the longest idle but for this

  // The idle order is now older, newer, signed_in. The store holds its limit of three, so create()
  // has to drop older before it can add one.
  auto fourth = store->create();
  EXPECT_EQ(store->size(), 3u);
  EXPECT_EQ(store->find(older->id()), nullptr);
  EXPECT_NE(store->find(newer->id()), nullptr);
  EXPECT_NE(store->find(signed_in->id()), nullptr);

  // These finds come after the last find of signed_in, which leaves it the longest idle of three
  // signed-in sessions.
  for (auto& session : {newer, fourth}) {
    session->mark_signed_in();
    store->find(session->id());
  }
  store->create();
  EXPECT_EQ(store->size(), 3u);
  EXPECT_EQ(store->find(signed_in->id()), nullptr) << "all signed in: the longest idle of all goes";
}

TEST(MemorySessionStore, ServesManyThreadsAtOnce) {
  auto store = make_memory_session_store(std::chrono::minutes(20));
  std::vector<std::thread> threads;
  std::atomic<int> found{0};
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 200; ++i) {
        auto session = store->create();
        session->set("n", Variant(std::int32_t{i}));
        if (store->find(session->id()) == session) ++found;
        // Erasing every second session makes erase() run alongside create() and find() in other
        // threads.
        if (i % 2) store->erase(session->id());
      }
    });
  }
  // The threads use store and found by reference, so they must end before the count is read.
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(found, 8 * 200);
}

TEST(PendingSession, IsStoredWithWhatItHoldsAtTheFirstChangeAfterTheStartUp) {
  struct Case {
    const char* write;
    std::function<void(SessionState&)> make;
    bool keeps;
  };
  // A write that leaves a page reading the same stores nothing: blank over an unset key, or "abc"
  // again under another spelling of myurl. The number 0 over an unset key does count as a change,
  // although Empty compares equal to 0.
  const Case cases[] = {
      {"empty text over an unset key", [](SessionState& s) { s.set("usty", Variant("")); }, false},
      {"Empty over an unset key", [](SessionState& s) { s.set("usty", Variant()); }, false},
      {"the value it holds", [](SessionState& s) { s.set("MYURL", Variant("abc")); }, false},
      {"removing an unset key", [](SessionState& s) { s.remove("usty"); }, false},
      {"a value", [](SessionState& s) { s.set("sor", Variant("3")); }, true},
      {"a number over an unset key", [](SessionState& s) { s.set("SucceedCount", Variant(std::int32_t{0})); }, true},
      {"empty text over a value", [](SessionState& s) { s.set("myurl", Variant("")); }, true},
      {"removing a value", [](SessionState& s) { s.remove("myurl"); }, true},
      {"a sign-in", [](SessionState& s) { s.mark_signed_in(); }, true},
  };
  for (const Case& c : cases) {
    auto store = make_memory_session_store(std::chrono::minutes(20));
    PendingSession pending([&] { return store->create(); });
    // Set before watch_changes(), or this write would itself store the session and each row would
    // count one.
    pending.set("myurl", Variant("abc"));  // as the start-up does
    pending.watch_changes();
    c.make(pending);
    EXPECT_EQ(store->size(), c.keeps ? 1u : 0u) << c.write;
    if (!c.keeps) continue;
    auto stored = store->find(pending.kept()->id());
    ASSERT_NE(stored, nullptr) << c.write;
    // The stored session must also have received myurl, which was set before changes were watched.
    EXPECT_EQ(stored->keys(), pending.keys()) << c.write;
    EXPECT_EQ(stored->get("myurl"), pending.get("myurl")) << c.write;
    EXPECT_EQ(stored->signed_in(), pending.signed_in()) << c.write;
    pending.set("later", Variant("x"));
    EXPECT_EQ(stored->get("later"), Variant("x")) << "later changes go to the stored session: " << c.write;
  }
}

TEST(PendingSession, HoldsItsValuesWhenItCannotBeStored) {
  int tries = 0;
  PendingSession pending([&] {
    ++tries;
    return std::shared_ptr<SessionState>();
  });
  pending.watch_changes();
  pending.set("sor", Variant("3"));
  // The factory returned null, so there is no stored session, but the value stays readable. The
  // count of one shows that neither kept() nor get() calls the factory again.
  EXPECT_EQ(pending.kept(), nullptr);
  EXPECT_EQ(pending.get("sor"), Variant("3"));
  EXPECT_EQ(tries, 1);
}

}  // namespace
}  // namespace lanteva::host
