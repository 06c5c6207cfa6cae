/*
 * Checks the admin_dltian page, which lists agents' withdrawal requests and marks them as
 * remitted. Requests are inserted straight into j_tian with a chosen age and state, the page is
 * run with visit, and the HTML is reduced to request ids by rows or to the paging script by pager.
 * After a marking request the tests read j_tian and the agent's balance back, because the state
 * change has to stay confined to one row.
 */
#include "agents/agent_pages.h"

#include <gtest/gtest.h>

#include <regex>

namespace lanteva {
namespace {

using test_support::PageResult;

class WithdrawalDeskTest : public test_support::AgentPageTest {
 protected:
  // The age in minutes is counted back from now() and decides the place in the list, as older
  // requests come first.
  long long add_request(std::int32_t agent, int minutes_ago, const char* state = "no") {
    return db().insert("INSERT INTO j_tian (dl_id, tianye, xianjin, kaihuhang, zhanghao, tian, tiantime) "
                       "VALUES (?, 100, 95, '工商银行', '6222', ?, ?)",
                       {Variant(agent), Variant(state), Variant(DateAdd("n", -minutes_ago, now()))}, "id");
  }
  // The request ids of the rows shown, in order.
  static std::vector<std::string> rows(const PageResult& page) {
    // The id is taken from the link that marks a request, so a row shows up here whether or not it
    // is already remitted.
    static const std::regex mark(R"(\?action=ok&amp;id=(\d+))");
    std::vector<std::string> ids;
    for (std::sregex_iterator m(page.body.begin(), page.body.end(), mark), end; m != end; ++m) ids.push_back((*m)[1]);
    return ids;
  }
  static std::string pager(const PageResult& page) {
    const auto start = page.body.find("<script>ShowListPage(");
    // The slice runs through the closing line break, which the expected strings include. If the
    // script is absent, substr throws for the position past the end and the test fails there.
    return page.body.substr(start, page.body.find("\r\n", start) + 2 - start);
  }
};

TEST_P(WithdrawalDeskTest, ListsRequestsOldestFirstThirtyAPageWithThePagerCall) {
  EXPECT_NE(visit("admin_dltian", {}).body.find("还没有提现请求！"), std::string::npos);
  // An empty table gives page 0 of 0 with 0 records; the 30 is the page size.
  EXPECT_EQ(pager(visit("admin_dltian", {})), "<script>ShowListPage(0,0,0,30,'','提现');</script>\r\n");

  const auto agent = add_agent("<王>");
  std::vector<std::string> ids;
  // Ages fall from 100 to 70 minutes, so insertion order equals oldest first. The alternating
  // state shows that remitted requests stay listed beside open ones.
  for (int n = 0; n < 31; ++n) ids.push_back(std::to_string(add_request(agent, 100 - n, n % 2 ? "yes" : "no")));
  const auto first = visit("admin_dltian", {});
  EXPECT_EQ(rows(first), std::vector<std::string>(ids.begin(), ids.begin() + 30));
  // 31 requests at 30 a page make two pages.
  EXPECT_EQ(pager(first), "<script>ShowListPage(1,2,31,30,'','提现');</script>\r\n");
  EXPECT_NE(first.body.find("<a href=\"dlzn.asp?id=" + std::to_string(agent) + "\">&lt;王&gt;</a>"), std::string::npos);
  // Page 5 is past the end and falls back to page 2, where the 31st request stands alone.
  for (const char* page : {"2", "5"}) EXPECT_EQ(rows(visit("admin_dltian", {{"page", page}})), std::vector<std::string>{ids[30]});
  // Zero, a negative number and plain text lead to the first page with its full thirty rows.
  for (const char* page : {"0", "-4", "x"}) EXPECT_EQ(rows(visit("admin_dltian", {{"page", page}})).size(), 30u) << page;
}

TEST_P(WithdrawalDeskTest, MarkingRemitsOneRequestOnceAndADeletedAgentsRequestStillShows) {
  const auto agent = add_agent("王", 40);
  const auto gone = add_agent("李");
  const auto marked = add_request(agent, 10);
  const auto other = add_request(gone, 5);
  // The request outlives its agent, so the page has to list a row whose agent id finds no account.
  db().execute("DELETE FROM j_admin WHERE id = ?", {Variant(gone)});

  // Neither the key in capitals nor the right key without an id may mark anything, so the count
  // over the whole table stays 0.
  for (const auto& [action, id] : test_support::TextPairs{{"OK", std::to_string(marked)}, {"ok", ""}}) {
    visit("admin_dltian", {{"action", action}, {"id", id}});
  }
  EXPECT_EQ(text_of(value("SELECT COUNT(*) FROM j_tian WHERE tian = 'yes'")), "0");

  const auto page = visit("admin_dltian", {{"action", "ok"}, {"id", std::to_string(marked)}});
  visit("admin_dltian", {{"action", "ok"}, {"id", std::to_string(marked)}});  // again: stays remitted
  EXPECT_EQ(text_of(value("SELECT tian FROM j_tian WHERE id = ?", {Variant(static_cast<std::int32_t>(marked))})), "yes");
  EXPECT_EQ(text_of(value("SELECT tian FROM j_tian WHERE id = ?", {Variant(static_cast<std::int32_t>(other))})), "no");
  // The balance keeps its 40: marking changes the request and moves no points.
  EXPECT_EQ(balance(agent), "40");
  EXPECT_NE(page.body.find("value=\"checkbox\" checked=\"checked\" /><a href=\"?action=ok&amp;id=" +
                           std::to_string(marked) + "\""),
            std::string::npos);
  // With the account gone, the agent's id and a note stand where the name would be.
  EXPECT_NE(page.body.find(std::to_string(gone) + "（已删除）"), std::string::npos);
}

LANTEVA_ON_BOTH_ENGINES(WithdrawalDeskTest);

}  // namespace
}  // namespace lanteva
