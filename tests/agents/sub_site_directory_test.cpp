/*
 * Runs the admin_dlweb page in-process and checks which sub-site blocks it shows, two to a page,
 * for given province, city, district and search keys. The tests store sub-sites through the
 * fixture, request the page with visit and turn the returned HTML into a list of agent ids with
 * blocks, so one comparison covers filter, order and paging together. Where a request may write,
 * they read j_web afterwards, since the reply alone does not show what was stored.
 */
#include "agents/agent_pages.h"

#include "support/page_reading.h"

#include <gtest/gtest.h>

#include <regex>

namespace lanteva {
namespace {

using test_support::PageResult;

class SubSiteDirectoryTest : public test_support::AgentPageTest {
 protected:
  // The agent ids of the blocks shown, in order.
  static std::vector<std::string> blocks(const PageResult& page) {
    // The id part may be empty, so a block whose link carries no agent id still counts and yields
    // "". The search test relies on this to see the settings row.
    static const std::regex block(R"(代理ID：<a href="dlzn\.asp\?id=([^"]*)\")");
    std::vector<std::string> ids;
    for (std::sregex_iterator m(page.body.begin(), page.body.end(), block), end; m != end; ++m) ids.push_back((*m)[1]);
    return ids;
  }
};

TEST_P(SubSiteDirectoryTest, ListsTwoSubSitesAPageByProvinceCityAndDistrictNewestFirst) {
  // Sites 1 and 2 get the district 西湖 and 3 to 5 have none, so the district filter can tell them
  // apart from the rest of 杭州.
  for (int n = 1; n <= 5; ++n) add_sub_site(std::to_string(n), "zj" + std::to_string(n), "浙江", "杭州", n <= 2 ? "西湖" : "");
  add_sub_site("6", "sh6");
  // The two rows feed different menus: the first ties the province 浙江 to the city 杭州, the second
  // ties that city to the district 西湖.
  db().execute("INSERT INTO j_addr (j_sheng, j_fdian, j_chenshi, j_addr) VALUES ('浙江', '杭州', '', ''), "
               "('', '', '杭州', '西湖')");

  const auto province = visit("admin_dlweb", {{"sheng", "浙江"}});
  // Five sites match, newest first and two to a page: 5 and 4, then 3 and 2, then 1 alone, which
  // makes three pages.
  EXPECT_EQ(blocks(province), (std::vector<std::string>{"5", "4"}));
  const std::string footer = test_support::footer_of(province.body);
  EXPECT_NE(footer.find("5"), std::string::npos);
  EXPECT_EQ(test_support::links_containing(footer, "?page=").back(), "?page=3");
  // The footer's page links do not carry the province.
  EXPECT_TRUE(test_support::links_containing(footer, "sheng").empty());
  const auto last = visit("admin_dlweb", {{"sheng", "浙江"}, {"page", "3"}});
  EXPECT_EQ(blocks(last), std::vector<std::string>{"1"});
  // With an odd number of blocks the last table row is still filled up with an empty second cell.
  EXPECT_NE(last.body.find("</td><td width=\"50%\" valign=\"top\"></td></tr>"), std::string::npos);

  // Both sites with the district fit on one page, so nothing is cut off here.
  EXPECT_EQ(blocks(visit("admin_dlweb", {{"sheng", "浙江"}, {"cty", "杭州"}, {"addr", "西湖"}})),
            (std::vector<std::string>{"2", "1"}));
  // A city without its province: the default list, rows with city and district.
  EXPECT_EQ(blocks(visit("admin_dlweb", {{"cty", "杭州"}})), (std::vector<std::string>{"6", "2"}));

  // The menus: the province chosen, its cities, the city's districts, addresses GBK-encoded.
  const auto menus = visit("admin_dlweb", {{"sheng", "浙江"}, {"cty", "杭州"}});
  // Two bytes of GBK per character: 浙 is D5 E3 and 江 is BD AD.
  EXPECT_NE(menus.body.find("<option value=\"admin_dlweb.asp?sheng=%D5%E3%BD%AD\" selected>浙江</option>"),
            std::string::npos);
  EXPECT_NE(menus.body.find("<option value=\"admin_dlweb.asp?cty=%BA%BC%D6%DD&amp;sheng=%D5%E3%BD%AD\" selected>杭州</option>"),
            std::string::npos);
  // The district was not requested, so its option closes without the selected mark that the
  // province and the city carry.
  EXPECT_NE(menus.body.find("?addr=%CE%F7%BA%FE&amp;cty=%BA%BC%D6%DD&amp;sheng=%D5%E3%BD%AD\">西湖</option>"),
            std::string::npos);

  const auto none = visit("admin_dlweb", {{"sheng", "西藏"}});
  EXPECT_NE(none.body.find("暂无记录！"), std::string::npos);
  EXPECT_NE(test_support::footer_of(none.body).find("0"), std::string::npos);
}

TEST_P(SubSiteDirectoryTest, SearchKeepsWildcardsAndReachesTheSettingsRowWhichNoBlockCanChange) {
  add_sub_site("7", "zhang");
  add_sub_site("8", "li");
  db().execute("UPDATE j_web SET webtel = '021-555-1' WHERE sysid = 1");
  // The % stands for the a of zhang, and the capitals match the lower-case name on both engines.
  EXPECT_EQ(blocks(visit("admin_dlweb", {}, {{"soso", "ZH%NG"}})), std::vector<std::string>{"7"});
  const auto contacts = visit("admin_dlweb", {}, {{"soso", "555"}});
  EXPECT_EQ(blocks(contacts), (std::vector<std::string>{"8", "7"}));  // the two newest of three
  // Page 2 holds the settings row, a block with no agent id.
  EXPECT_EQ(blocks(visit("admin_dlweb", {{"page", "2"}}, {{"soso", "555"}})), std::vector<std::string>{""});

  // An empty id with the save button must not be taken for the settings row, whose block also has
  // an empty id. Both the missing success message and the unchanged phone number are checked.
  const auto saved = visit("admin_dlweb", {{"id", ""}}, {{"ok", " 设 置 "}, {"webdlurl", "main"}, {"webtel", "1"}});
  EXPECT_EQ(saved.body.find("修改成功"), std::string::npos);
  EXPECT_EQ(text_of(value("SELECT webtel FROM j_web WHERE sysid = 1")), "021-555-1");
}

TEST_P(SubSiteDirectoryTest, ABlocksFormSavesItsSixteenSettingsAndNotItsRegion) {
  const auto webid = add_sub_site("7", "zhang");
  // Four values are sent: one with blanks around it, one plain, the button, and a city that the
  // form may not change.
  const auto page = visit("admin_dlweb", {{"id", "7"}},
                          {{"ok", " 设 置 "}, {"webdlurl", " zhang7 "}, {"websefei", "9"}, {"webdlshi", "北京"}});
  EXPECT_NE(page.body.find("<script language=javascript>alert('修改成功');location.href='admin_dlweb.asp'</script>"),
            std::string::npos);
  auto row = db().query("SELECT webdlurl, websefei, webpina, webdlshi FROM j_web WHERE webid = ?",
                        {Variant(static_cast<std::int32_t>(webid))});
  // Joining the columns with bars checks four outcomes at once: webdlurl is trimmed, websefei is
  // stored, webpina was not sent and reads as empty between two bars, and webdlshi stays 上海
  // although 北京 was sent.
  EXPECT_EQ(text_of(row["webdlurl"]) + "|" + text_of(row["websefei"]) + "|" + text_of(row["webpina"]) + "|" +
                text_of(row["webdlshi"]),
            "zhang7|9||上海");
  EXPECT_NE(page.body.find("学员好评加点：<input name=\"webpina\""), std::string::npos);
  EXPECT_NE(page.body.find("好评所加升级点数<br>"), std::string::npos);
}

// TEST_P bodies do not run until they are instantiated, and this line does that for the whole
// fixture.
LANTEVA_ON_BOTH_ENGINES(SubSiteDirectoryTest);

}  // namespace
}  // namespace lanteva
