// The stores several server processes share through one PostgreSQL
// database. Two store objects on one database stand for two processes;
// each application holds its own lock connection, as a process does.
#include "platform/db/stored_values.h"
#include "platform/host/database_stores.h"
#include "support/deadline.h"
#include "support/test_databases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <limits>
#include <thread>

namespace lanteva::host {
namespace {

using namespace std::chrono_literals;

// Variant's == compares arrays by identity; a value read back is a copy.
bool same_value(const Variant& a, const Variant& b) {
  // The type is part of the value: an Int16 and an Int32 holding the same number count as
  // different, so a value that came back in another type is caught.
  if (a.type() != b.type()) return false;
  // Doubles are compared by their bits. With == a NaN would differ from itself, and -0.0 would
  // pass for 0.0 although its sign was lost.
  if (a.type() == Variant::Type::Double) {
    return std::bit_cast<std::uint64_t>(a.as_double()) == std::bit_cast<std::uint64_t>(b.as_double());
  }
  if (a.type() != Variant::Type::Array) return a == b;
  const VariantArray& x = a.as_array();
  const VariantArray& y = b.as_array();
  // The sizes go first because std::equal with three iterators reads as many elements of y as x
  // has. Nested arrays come back through same_value, so their types are checked at every depth.
  return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin(), same_value);
}

// The list leans on edges: the smallest Int32, negative zero, NaN, bytes that are not UTF-8, and
// text that itself contains ;:a3:, which must not be mistaken for structure. The string with a NUL
// needs its length of 10 spelled out, or the constructor would stop at the NUL.
TEST(StoredValueText, EveryKeptTypeComesBackAsItWentIn) {
  // Dereferenced without a check because the date is known to exist: 2024 is a leap year.
  const DateTime noon = *DateTime::from_parts(2024, 2, 29, 12, 5, 7);
  const Variant cases[] = {
      Variant(),
      Variant::null(),
      Variant(true),
      Variant(false),
      Variant(std::int16_t{-7}),
      Variant(std::int32_t{7}),
      Variant(std::int32_t{std::numeric_limits<std::int32_t>::min()}),
      Variant(0.1),
      Variant(-0.0),
      Variant(1e300),
      Variant(std::nan("")),
      Variant(""),
      Variant("汉字 and ;:a3: text"),
      Variant(std::string("nul\0inside", 10)),
      Variant(std::string("\xff\xfe not UTF-8")),
      Variant(noon),
      Variant(DateTime()),
      Variant(VariantArray{}),
      // The item cache's entry: (columns of one row each, time stored).
      Variant(VariantArray{Variant(VariantArray{Variant(VariantArray{Variant("名")}),
                                               Variant(VariantArray{Variant(std::int32_t{3})}),
                                               Variant(VariantArray{Variant::null()})}),
                           Variant(noon)}),
  };
  for (const Variant& value : cases) {
    const std::string text = db::value_text(value);
    // A PostgreSQL text column can't hold a NUL byte, so the stored form must not contain one even
    // when the value does.
    EXPECT_EQ(text.find('\0'), std::string::npos) << text;
    EXPECT_TRUE(same_value(db::value_from_text(text), value)) << text;
  }
}

TEST(StoredValueText, RefusesObjectsAndTextItDidNotWrite) {
  EXPECT_THROW(db::value_text(Variant(std::make_shared<Object>())), VbError);
  // The same refusal one level down: an object hidden in an array must not slip through.
  EXPECT_THROW(db::value_text(Variant(VariantArray{Variant(std::make_shared<Object>())})), VbError);
  // Several of these carry a number that does not fit what follows: s5:abc has three characters
  // after the colon, s3:abcd has four, a9999999999: has nothing, and s-1: is negative. Each must
  // end in a DbError, not in a guessed value.
  for (const char* bad : {"", "q", "s5:abc", "s3:abcd", "l12", "a2:E", "a9999999999:", "dxyz", "x1:g0", "s-1:"}) {
    EXPECT_THROW(db::value_from_text(bad), db::DbError) << bad;
  }
}

// Runs the shared-store tests against a migrated database. The suite is instantiated for both
// engines, and SetUp skips whatever is not PostgreSQL.
class SharedStoresTest : public test_support::MigratedEngineTest {
 protected:
  void SetUp() override {
    MigratedEngineTest::SetUp();
    // A skip inside the base SetUp only returns from that function, so this one has to stop by
    // itself.
    if (IsSkipped()) return;
    if (engine() != db::Engine::postgresql) GTEST_SKIP() << "several processes share a PostgreSQL database";
  }

  // Makes a new store object on the test's database with each call, which is how a test gets its
  // two "processes". They all read the fixture's one clock, so they agree on the time, and a store
  // must not outlive the fixture its clock points into.
  std::unique_ptr<DatabaseSessionStore> store(std::size_t max_sessions = 100) {
    DatabaseSessionOptions options;
    options.idle_timeout = 20min;
    options.max_sessions = max_sessions;
    options.clock = [this] { return clock_seconds.load(); };
    // Without removal in the background, an expired session stays until a test's own call takes it
    // away, which makes the counts below predictable.
    options.remove_in_background = false;
    return std::make_unique<DatabaseSessionStore>(connection_string(), std::move(options));
  }

  // Time in seconds, moved by hand, so that the 20-minute idle limit can pass without waiting.
  std::atomic<std::int64_t> clock_seconds{1'700'000'000};
};

// No call saves the session: what set, remove and mark_signed_in did must already be in the
// database when the other store looks it up.
TEST_P(SharedStoresTest, ASessionStartedByOneProcessIsFoundWithItsTypedValuesByAnother) {
  auto one = store();
  auto other = store();
  auto session = one->create();
  session->set("admin__user", Variant("boss"));
  session->set("admin__id", Variant(std::int32_t{12}));
  session->set("admin__pass", Variant("0123456789abcdef0123456789abcdef"));
  session->set("Seen", Variant(*DateTime::from_parts(2024, 5, 6, 7, 8, 9)));
  session->set("ADMIN__USER", Variant("chief"));  // the same key: its first spelling stays
  session->set("gone", Variant(true));
  session->remove("GONE");
  session->mark_signed_in();

  auto found = other->find(session->id());
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->get("admin__user"), Variant("chief"));
  EXPECT_EQ(found->get("Admin__Id"), Variant(std::int32_t{12}));
  EXPECT_EQ(found->get("seen"), Variant(*DateTime::from_parts(2024, 5, 6, 7, 8, 9)));
  EXPECT_TRUE(found->get("gone").is_empty());
  EXPECT_EQ(found->keys(), (std::vector<std::string>{"admin__user", "admin__id", "admin__pass", "Seen"}));
  EXPECT_TRUE(found->signed_in());
  EXPECT_EQ(other->size(), 1u);

  one->erase(session->id());
  EXPECT_EQ(other->find(session->id()), nullptr);
  EXPECT_EQ(other->size(), 0u);
  session->set("after", Variant("x"));  // a page still holding it stores nothing
  // Looks at the table itself, because find returns null for an erased session whether or not
  // value rows were left behind.
  EXPECT_TRUE(db().query("SELECT id FROM host_session_values").eof());
  // Text that is no session id at all is a plain miss, not an error.
  EXPECT_EQ(one->find("not-an-id"), nullptr);
}

TEST_P(SharedStoresTest, IdleSessionsExpireAndUseKeepsThemAlive) {
  auto sessions = store();
  auto idle = sessions->create();
  auto used = sessions->create();
  idle->set("k", Variant("v"));
  // Six steps of five minutes: find counts as use, so one session is never idle for more than five
  // minutes, while the other reaches 30 and passes the limit of 20.
  for (int minute = 0; minute < 30; minute += 5) {
    clock_seconds += 5 * 60;
    ASSERT_NE(sessions->find(used->id()), nullptr) << minute;
  }
  // size counts stored sessions, expired ones included, until something removes them.
  EXPECT_EQ(sessions->size(), 2u) << "expired, not yet removed";
  EXPECT_EQ(sessions->remove_expired(100), 1u);
  EXPECT_EQ(sessions->size(), 1u);
  EXPECT_EQ(sessions->find(idle->id()), nullptr);
  EXPECT_TRUE(db().query("SELECT id FROM host_session_values").eof()) << "its values went with it";

  // One minute past the limit. Nothing calls remove_expired from here on, so the size of 0 below
  // is the work of find.
  clock_seconds += 21 * 60;
  EXPECT_EQ(sessions->find(used->id()), nullptr) << "found expired: gone at once";
  EXPECT_EQ(sessions->size(), 0u);
}

TEST_P(SharedStoresTest, PastTheCapTheLongestIdleUnsignedSessionGoesFirst) {
  // The cap of 3 holds for the database and not for each store: the sessions are created through
  // both objects in turn, and still only three remain.
  auto one = store(3);
  auto other = store(3);
  auto signed_in = one->create();
  signed_in->mark_signed_in();
  clock_seconds += 60;
  auto first = other->create();
  clock_seconds += 60;
  auto second = one->create();
  clock_seconds += 60;
  // At this point the sessions have existed for 180, 120 and 60 seconds. The oldest is spared
  // because it is signed in, so the one of 120 seconds goes.
  auto third = other->create();  // displaces `first`
  EXPECT_EQ(one->find(first->id()), nullptr);
  for (const auto& kept : {signed_in, second, third}) EXPECT_NE(one->find(kept->id()), nullptr);
  EXPECT_EQ(one->size(), 3u);

  // With all three signed in, sparing signed-in sessions would leave none to remove. The cap wins,
  // and a signed-in one is given up.
  for (const auto& session : {second, third}) session->mark_signed_in();
  auto fourth = one->create();  // every one signed in: the longest idle of all goes
  EXPECT_EQ(other->find(signed_in->id()), nullptr);
  EXPECT_NE(other->find(fourth->id()), nullptr);
  EXPECT_EQ(other->size(), 3u);
}

TEST_P(SharedStoresTest, SiteValuesAreSharedWithTheirTypes) {
  auto one = make_database_application(connection_string());
  auto other = make_database_application(connection_string());
  const Variant entry(VariantArray{Variant(VariantArray{Variant(VariantArray{Variant("x")})}),
                                   Variant(*DateTime::from_parts(2025, 1, 2))});
  one->set("mymorwen_newsitem1", entry);
  one->set("Count", Variant(std::int16_t{1}));
  // The other process replaces both the value and its type, Int16 by Double, under another
  // spelling. The key keeps its first spelling and its place in Contents.
  other->set("COUNT", Variant(2.5));
  EXPECT_TRUE(same_value(other->get("MYMORWEN_NEWSITEM1"), entry));
  EXPECT_EQ(one->get("count"), Variant(2.5));
  EXPECT_TRUE(one->get("never set").is_empty());
  EXPECT_EQ(other->Contents(), (std::vector<std::string>{"mymorwen_newsitem1", "Count"}));
  other->Remove("MyMorwen_NewsItem1");
  EXPECT_TRUE(one->get("mymorwen_newsitem1").is_empty());
  one->RemoveAll();
  EXPECT_TRUE(other->Contents().empty());
}

TEST_P(SharedStoresTest, LockHoldsAcrossProcessesAndAPageEndGivesItUp) {
  auto one = make_database_application(connection_string());
  auto other = make_database_application(connection_string());
  one->Lock();
  one->Lock();  // the same page again
  std::atomic<bool> other_has_lock{false};
  // The waiting thread uses the other object, so a lock kept only inside `one` would not hold it
  // back.
  std::thread waiting([&] {
    other->Lock();
    other_has_lock = true;
    other->UnLock();
  });
  one->UnLock();
  std::this_thread::sleep_for(200ms);
  EXPECT_FALSE(other_has_lock) << "one UnLock of two must still hold the lock";
  one->UnLock();
  waiting.join();
  EXPECT_TRUE(other_has_lock);

  // This page never calls UnLock, so release_page_lock has to drop both holds at once; if one
  // stayed, the other object would wait until the deadline.
  std::thread page([&] {
    one->Lock();
    one->Lock();
    one->release_page_lock();
  });
  page.join();
  EXPECT_TRUE(test_support::finishes_within(5s, [other] {
    other->Lock();
    other->UnLock();
  })) << "the lock the page left held was not given up";
}

LANTEVA_ON_BOTH_ENGINES(SharedStoresTest);

}  // namespace
}  // namespace lanteva::host
