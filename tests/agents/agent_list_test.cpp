/*
 * Checks the staff list of agents: its filters, order, paging and totals, and what deleting an
 * agent takes with it. Tests create agents with chosen registration and expiry times, request
 * admin_dlist, and recover the listed ids from the delete links in the HTML. Deletion tests then
 * count rows in the account, sub-site, ledger and product tables, since the page answers a success
 * with nothing but a redirect. Dates are relative to a fixed clock at 2024-5-10 14:30, which the
 * literal expiry times depend on.
 */
#include "agents/agent_pages.h"

#include "support/page_reading.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

namespace lanteva {
namespace {

using test_support::PageResult;

// Reads the page by its delete links, so order, omissions and duplicates in the list all show up
// in the compared vectors.
class AgentListTest : public test_support::AgentPageTest {
 protected:
  // The agents listed, by id, in the page's order.
  static std::vector<std::string> listed(const PageResult& page) {
    // The ampersand is matched in its escaped form, as it stands in the HTML. A change to the
    // delete link's address would make every list look empty.
    static const std::regex delete_link(R"(admin_dlist\.asp\?delid=(\d+)&amp;delet=yes)");
    std::vector<std::string> ids;
    for (std::sregex_iterator m(page.body.begin(), page.body.end(), delete_link), end; m != end; ++m) {
      ids.push_back((*m)[1]);
    }
    return ids;
  }
  static std::string id(std::int32_t agent) { return std::to_string(agent); }
};

TEST_P(AgentListTest, ListsAllAgentsOrByStateOrByDaysToExpiryLatestRegisteredFirst) {
  // Registration dates run backwards from yesterday, so the expected newest-first order is the
  // same as the order of creation.
  const auto fresh = add_agent("未开", 0, Variant(days_from_now(-1)));
  const auto today = add_agent("今天", 0, Variant(days_from_now(-2)));
  const auto hour_ago = add_agent("刚过", 0, Variant(days_from_now(-3)));
  const auto lapsed = add_agent("早过", 0, Variant(days_from_now(-4)));
  const auto tomorrow = add_agent("明天", 0, Variant(days_from_now(-5)));
  // A staff account sits in the same table and must not appear in any of the lists below.
  test_support::add_staff_account(db(), "clerk", "3");
  // Both of these end on the current date, one later than 14:30 and one an hour before it. They
  // print the same period, so only the label tells them apart: 0天到期 for the first, 代理已到期 for the
  // second.
  open_until(today, days_from_now(-30), *DateTime::from_parts(2024, 5, 10, 23, 0, 0));
  open_until(hour_ago, days_from_now(-30), *DateTime::from_parts(2024, 5, 10, 13, 30, 0));
  open_until(lapsed, days_from_now(-30), days_from_now(-2));
  open_until(tomorrow, days_from_now(-30), days_from_now(1));

  const auto all = visit("admin_dlist", {});
  EXPECT_EQ(listed(all), (std::vector<std::string>{id(fresh), id(today), id(hour_ago), id(lapsed), id(tomorrow)}));
  EXPECT_NE(all.body.find("<span class=\"STYLE2\">0天到期</span><br>2024-4-10至2024-5-10"), std::string::npos);
  EXPECT_NE(all.body.find("<span class=\"STYLE1\">代理已到期</span><br>2024-4-10至2024-5-10"), std::string::npos);
  EXPECT_NE(all.body.find("<span class=\"STYLE2\">1天到期</span>"), std::string::npos);
  EXPECT_NE(all.body.find(">2024-5-9</td>"), std::string::npos);  // registration, date alone

  EXPECT_EQ(listed(visit("admin_dlist", {{"kat", "no"}})), std::vector<std::string>{id(fresh)});
  EXPECT_EQ(listed(visit("admin_dlist", {{"kat", "ok"}})).size(), 4u);
  // The state filter is case-sensitive: an unknown value such as OK is ignored and all five agents
  // are listed.
  EXPECT_EQ(listed(visit("admin_dlist", {{"kat", "OK"}})).size(), 5u);
  // The posted number is an exclusive limit on whole calendar days to expiry. The lapsed agent
  // stands at -2, the two ending today at 0 and tomorrow's at 1, so 0 lists only the first and 1
  // adds today's two, whatever their hour. The agent never opened is left out.
  const std::vector<std::pair<std::string, std::vector<std::string>>> by_days = {
      {"0", {id(lapsed)}},
      {"1", {id(today), id(hour_ago), id(lapsed)}},
      {"2", {id(today), id(hour_ago), id(lapsed), id(tomorrow)}},
  };
  for (const auto& [days, expected] : by_days) {
    EXPECT_EQ(listed(visit("admin_dlist", {}, {{"tian", days}})), expected) << days;
  }
}

TEST_P(AgentListTest, PagesTwentyAgentsWithAFooterOfPageNumbersOnly) {
  // With twenty to a page, 45 agents make pages of 20, 20 and 5.
  for (int n = 0; n < 45; ++n) add_agent("a" + std::to_string(n), 0, Variant(days_from_now(-n)));
  EXPECT_EQ(listed(visit("admin_dlist", {{"page", "2"}})).size(), 20u);
  EXPECT_EQ(listed(visit("admin_dlist", {{"page", "3"}})).size(), 5u);
  // A negative page number shows the same agents as the first page.
  EXPECT_EQ(listed(visit("admin_dlist", {{"page", "-3"}})), listed(visit("admin_dlist", {})));
  // A page past the end is empty, yet its footer still gives the total of 45. The filter is set
  // here to show that the page links do not carry it.
  const auto past = visit("admin_dlist", {{"page", "4"}, {"kat", "no"}});
  EXPECT_TRUE(listed(past).empty());
  const std::string footer = test_support::footer_of(past.body);
  EXPECT_NE(footer.find("45"), std::string::npos);
  EXPECT_EQ(test_support::links_containing(footer, "?page=").front(), "?page=1");
  EXPECT_TRUE(test_support::links_containing(footer, "kat").empty());
}

TEST_P(AgentListTest, DeepPagesKeepTheOrderAndTotalsFollowEveryOpening) {
  // Two agents registered each day, newest first, ties newest id first; the
  // unregistered agent comes last. 221 agents: page 12 starts past 200 rows.
  const auto unregistered = add_agent("none");
  std::vector<std::string> expected;
  // Halving n puts agents 0 and 1 on the same day, 2 and 3 on the day before, and so on, which
  // makes a tie in each pair.
  for (int n = 0; n < 220; ++n) expected.push_back(id(add_agent("a" + std::to_string(n), 0, Variant(days_from_now(-(n / 2))))));
  // Within a pair the agent created later has the higher id and is listed first, so each pair is
  // swapped: 0, 1 becomes 1, 0.
  for (std::size_t day = 0; day < expected.size(); day += 2) std::swap(expected[day], expected[day + 1]);
  expected.push_back(id(unregistered));
  // Page 12 skips 11 * 20 = 220 agents and is left with the unregistered one alone.
  EXPECT_EQ(listed(visit("admin_dlist", {{"page", "12"}})),
            std::vector<std::string>(expected.begin() + 220, expected.end()));
  EXPECT_EQ(listed(visit("admin_dlist", {{"page", "11"}})),
            std::vector<std::string>(expected.begin() + 200, expected.begin() + 220));

  open_until(unregistered, days_from_now(-30), days_from_now(30));
  // The list was already visited before this opening, so a total kept from then would be wrong
  // here. The blank after the number stops 1 from matching the start of a longer count.
  EXPECT_NE(test_support::footer_of(visit("admin_dlist", {{"kat", "ok"}}).body).find("记录总数:1 "), std::string::npos);
  EXPECT_NE(test_support::footer_of(visit("admin_dlist", {{"kat", "no"}}).body).find("记录总数:220 "), std::string::npos);
  EXPECT_NE(test_support::footer_of(visit("admin_dlist", {}).body).find("记录总数:221 "), std::string::npos);
}

TEST_P(AgentListTest, DeletingAnAgentRemovesItsAccountAndEverySubSiteRowAndKeepsItsLedger) {
  const auto agent = add_agent("张三");
  const auto other = add_agent("李四");
  add_sub_site(id(agent), "zhang");
  add_sub_site(id(agent), "zhang2");
  add_sub_site(id(other), "li");
  // A recharge writes a ledger row, which must outlive the agent.
  visit("admin_dlzn", {{"dlcz", id(agent)}}, {{"czje", "5"}});

  // The leading zero still names the same agent. The sub-site rows hold the id as plain text
  // without it, so they are found only if the parsed id is used for the deletion.
  const auto page = visit("admin_dlist", {{"delid", "0" + id(agent)}, {"delet", "yes"}});
  EXPECT_EQ(page.redirect, "?");
  EXPECT_EQ(text_of(value("SELECT COUNT(*) FROM j_admin WHERE id = ?", {Variant(agent)})), "0");
  EXPECT_EQ(text_of(value("SELECT COUNT(*) FROM j_web WHERE webdlid = ?", {Variant(id(agent))})), "0");
  EXPECT_EQ(text_of(value("SELECT COUNT(*) FROM j_web WHERE webdlid = ?", {Variant(id(other))})), "1");
  EXPECT_EQ(text_of(value("SELECT COUNT(*) FROM j_pmoney")), "1");
}

TEST_P(AgentListTest, DeletionRefusesWhatIsNoAgentAndDeletesNothing) {
  const auto staff = static_cast<std::int32_t>(test_support::add_staff_account(db(), "clerk", "3"));
  add_sub_site(id(staff), "odd");
  // An existing account that is no agent, a text that is no number, and an id that is not in the
  // table are refused alike.
  for (const std::string& delid : {id(staff), std::string("admin"), std::string("99")}) {
    const auto page = visit("admin_dlist", {{"delid", delid}, {"delet", "yes"}});
    EXPECT_EQ(page.redirect, "") << delid;
    EXPECT_NE(page.body.find("没有这个代理！"), std::string::npos) << delid;
  }
  // The clerk and the one account that was there beforehand both remain.
  EXPECT_EQ(text_of(value("SELECT COUNT(*) FROM j_admin")), "2");
  EXPECT_EQ(text_of(value("SELECT COUNT(*) FROM j_web WHERE webdlid <> ''")), "1");
}

TEST_P(AgentListTest, DeletingAnAgentDeletesItsProductsAndTheirPictures) {
  const auto agent = add_agent("张三");
  const test_support::TemporaryFolder site("agents-site-");
  std::filesystem::create_directories(site / "vemo/shop/pic");
  std::ofstream(site / "vemo/shop/pic/a.jpg") << "x";
  // One product belongs to the agent and has a picture; the other two have different owner texts
  // and must stay.
  db().execute("INSERT INTO j_product (dlid, pic) VALUES (?, 'a.jpg'), ('admin', ''), ('05', '')", {Variant(id(agent))});

  test_support::PageRequest request;
  request.query = {{"delid", id(agent)}, {"delet", "yes"}};
  // The picture is looked up below the site root, so the request is built by hand to point it at
  // the temporary folder.
  request.site_root = site.path();
  const auto page = run_page("admin_dlist", request, test_support::staff_session(db(), "boss"));
  EXPECT_EQ(page.redirect, "?");
  EXPECT_EQ(text_of(value("SELECT COUNT(*) FROM j_product")), "2");
  EXPECT_FALSE(std::filesystem::exists(site / "vemo/shop/pic/a.jpg"));
}

LANTEVA_ON_BOTH_ENGINES(AgentListTest);

}  // namespace
}  // namespace lanteva
