// Rules a page checks before it writes, run by several visitors at the same
// instant, round after round: each must still hold. SQLite queues writers
// and passes by itself; PostgreSQL under READ COMMITTED shows any rule whose
// transaction does not hold what it read.
#include "support/back_office.h"
#include "support/page_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <latch>
#include <thread>
#include <vector>

namespace lanteva::test_support {
namespace {

// One visit of a round: the page, its request and who sends it.
struct Visit {
  const char* method;
  PageRequest request;
  std::shared_ptr<host::SessionState> session;
};

struct RuleCase {
  const char* rule;
  // Stores what the round needs and returns the visits to send at once.
  std::function<std::vector<Visit>(db::Database&, const std::string& round)> prepare;
  // Whether the stored rows break the rule after the round's visits.
  std::function<bool(db::Database&, const std::string& round)> broken;
};

PageRequest request_of(TextPairs query, TextPairs form = {}) {
  PageRequest request;
  request.query = std::move(query);
  request.form = std::move(form);
  return request;
}

long count(db::Database& database, const std::string& sql, const db::Params& params = {}) {
  return CLng(database.scalar(sql, params));
}

// An agent with a sub-site row under the given prefix; the agent's id.
std::string add_agent_with_sub_site(db::Database& database, const std::string& name, const std::string& prefix) {
  const std::string agent = std::to_string(add_agent_account(database, name));
  database.execute("INSERT INTO j_web (webdlid, webdlurl, webmyurl) VALUES (?, ?, 'example.com')",
                   {Variant(agent), Variant(prefix)});
  return agent;
}

// An administrator who stays through the rounds, signed in.
std::shared_ptr<host::SessionState> boss_session(db::Database& database) {
  if (count(database, "SELECT COUNT(*) FROM j_admin WHERE juser = 'boss'") == 0) {
    add_staff_account(database, "boss", "1");
  }
  return staff_session(database, "boss");
}

// The same form posted by several staff at once, the round's name in its
// field; the rule: exactly one row holds the name afterwards.
RuleCase stored_once(const char* rule, int visits, const char* method, TextPairs query, TextPairs form,
                     const char* name_field, const char* count_sql) {
  return {rule,
          [=](db::Database& database, const std::string& round) {
            TextPairs posted = form;
            posted.emplace_back(name_field, "n" + round);
            std::vector<Visit> sent;
            for (int i = 0; i < visits; ++i) sent.push_back({method, request_of(query, posted), boss_session(database)});
            return sent;
          },
          [=](db::Database& database, const std::string& round) {
            return count(database, count_sql, {Variant("n" + round)}) != 1;
          }};
}

const std::vector<RuleCase>& rule_cases() {
  static const std::vector<RuleCase> cases = {
      {"two administrators deleting each other leave one",
       [](db::Database& database, const std::string& round) {
         database.execute("DELETE FROM j_admin");
         const auto a = add_staff_account(database, "a" + round, "1");
         const auto b = add_staff_account(database, "b" + round, "1");
         return std::vector<Visit>{
             {"admin_admin", request_of({{"action", "del"}, {"id", std::to_string(b)}}),
              staff_session(database, "a" + round)},
             {"admin_admin", request_of({{"action", "del"}, {"id", std::to_string(a)}}),
              staff_session(database, "b" + round)}};
       },
       [](db::Database& database, const std::string&) {
         return count(database, "SELECT COUNT(*) FROM j_admin WHERE dj = '1'") != 1;
       }},
      stored_once("a new staff login name is stored once", 6, "admin_admin", {{"action", "save"}, {"id", ""}},
                  {{"password", "secret99"}}, "username", "SELECT COUNT(*) FROM j_admin WHERE juser = ?"),
      {"a sub-site prefix belongs to one agent",
       [](db::Database& database, const std::string& round) {
         std::vector<Visit> visits;
         for (const char* who : {"x", "y"}) {
           const std::string agent = add_agent_with_sub_site(database, who + round, who + round);
           visits.push_back({"admin_dlzn",
                             request_of({{"id", agent}}, {{"ok", " 设 置 "}, {"webdlurl", "p" + round}}),
                             boss_session(database)});
         }
         return visits;
       },
       [](db::Database& database, const std::string& round) {
         return count(database, "SELECT COUNT(*) FROM j_web WHERE webdlurl = ?", {Variant("p" + round)}) != 1;
       }},
      stored_once("a product name is stored once", 8, "admin_addproduct", {{"action", "add"}}, {}, "product_name",
                  "SELECT COUNT(*) FROM j_product WHERE product_name = ?"),
      stored_once("a category name is stored once", 8, "admin_shopfl", {{"add", "yes"}}, {}, "sort_name",
                  "SELECT COUNT(*) FROM j_psort WHERE sort_name = ?"),
  };
  return cases;
}

class RulesUnderConcurrencyTest : public PageTest {};

TEST_P(RulesUnderConcurrencyTest, EachRuleHoldsWhenItsVisitsArriveAtOnce) {
  constexpr int rounds = 25;
  for (const RuleCase& rule : rule_cases()) {
    int broken_rounds = 0;
    for (int r = 0; r < rounds; ++r) {
      const std::string round = std::to_string(r);
      std::vector<Visit> visits = rule.prepare(db(), round);
      std::vector<int> statuses(visits.size());
      std::latch start(static_cast<std::ptrdiff_t>(visits.size()));
      std::vector<std::thread> threads;
      for (std::size_t i = 0; i < visits.size(); ++i) {
        threads.emplace_back([&, i] {
          start.arrive_and_wait();
          statuses[i] = run_page_for_test(connection_string(), visits[i].method, visits[i].request,
                                          visits[i].session).status;
        });
      }
      for (std::thread& thread : threads) thread.join();
      // The refused visits answer with the page's own message, never an error.
      for (const int status : statuses) EXPECT_NE(status, 500) << rule.rule;
      if (rule.broken(db(), round)) ++broken_rounds;
    }
    EXPECT_EQ(broken_rounds, 0) << rule.rule << ": broken in " << broken_rounds << " of " << rounds << " rounds";
  }
}

LANTEVA_ON_BOTH_ENGINES(RulesUnderConcurrencyTest);

}  // namespace
}  // namespace lanteva::test_support
