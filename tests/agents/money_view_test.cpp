/*
 * Checks the agents' money page by seeding ledger rows, requesting the page as staff and reading
 * the returned HTML. Regular expressions turn the chart into short strings such as "5-1 进100元
 * 12x2.5", so one comparison covers a day's label, amounts and bar sizes. The tests cover which
 * entries a request selects, the chart's geometry and totals, the ledger's paging, the grid of
 * agents, and the escaping of request values. Expected dates depend on the fixture's fixed clock,
 * because a request without a usable range falls back to days counted from it.
 */
#include "agents/agent_pages.h"
#include "support/page_reading.h"

#include <gtest/gtest.h>

#include <regex>

namespace lanteva {
namespace {

using test_support::PageResult;
using test_support::TextPairs;

class MoneyViewTest : public test_support::AgentPageTest {
 protected:
  // The region is stored on the entry itself and need not match the agent's account, which lets a
  // test give one agent entries in several regions. The agent's id is stored as text.
  void add_entry(std::int32_t agent, const std::string& kind, double money, DateTime when,
                 const std::string& province = "上海", const std::string& city = "上海",
                 const std::string& district = "浦东") {
    db().execute("INSERT INTO j_pmoney (dlid, sheng, ctiy, addr, money, jc, qiangshi, rq) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                 {Variant(std::to_string(agent)), Variant(province), Variant(city), Variant(district), Variant(money),
                  Variant(kind), Variant("充值"), Variant(when)});
  }
  // The result is dereferenced unchecked, so month, day and hour must form a real time in 2024.
  static DateTime at(int month, int day, int hour = 10) { return *DateTime::from_parts(2024, month, day, hour, 0, 0); }

  // Each bar pair of the chart as "label [进N元 w×h] [出N元 w×h]"; "" when
  // the page has no chart.
  static std::vector<std::string> chart(const PageResult& page) {
    // The lazy group ends at the first closing table and cell, so each match is one day. The dot
    // does not match a line break, so a day's cell has to be written on one line to be found.
    static const std::regex day(R"re(class="STYLE6"><table width="([^"]*)"[^>]*>(.*?)</table></td>)re");
    static const std::regex bar(R"re(alt="([^"]*)" width="([^"]*)" height="([^"]*)")re");
    static const std::regex label(R"re(<td colspan="2" align="center">([^<]*)</td>)re");
    std::vector<std::string> days;
    for (std::sregex_iterator d(page.body.begin(), page.body.end(), day), end; d != end; ++d) {
      // A named copy is needed here: the match results and the bar iterator point into this string
      // while the day is read.
      const std::string cell = (*d)[2];
      std::smatch found;
      std::regex_search(cell, found, label);
      std::string text = found[1];
      // A default-made iterator marks the end of any sequence, so the outer loop's end serves here
      // too. A day without bars leaves just its label, as "5-3".
      for (std::sregex_iterator b(cell.begin(), cell.end(), bar); b != end; ++b) {
        text += " " + (*b)[1].str() + " " + (*b)[2].str() + "x" + (*b)[3].str();
      }
      days.push_back(text);
    }
    return days;
  }
  // The text returned includes both markers, and is empty when the first one is not in the body.
  static std::string between(const std::string& body, const std::string& from, const std::string& to) {
    const auto start = body.find(from);
    if (start == std::string::npos) return "";
    return body.substr(start, body.find(to, start) + to.size() - start);
  }
  static std::size_t count_of(const std::string& body, const std::string& part) {
    std::size_t count = 0;
    // Stepping one character on from each hit counts overlapping matches too: "aa" is found twice
    // in "aaa".
    for (auto at = body.find(part); at != std::string::npos; at = body.find(part, at + 1)) ++count;
    return count;
  }
  // Puts the action first and the test's own keys after it, so a test names only what it varies.
  // The form travels separately from the query.
  PageResult chart_page(const TextPairs& query, const TextPairs& form = {}) const {
    TextPairs keys{{"action", "qx"}};
    keys.insert(keys.end(), query.begin(), query.end());
    return visit("admin_zjqq", keys, form);
  }
};

// An agent's, a region's and every agent's days, over the default range
// and chosen ones; "" stands for a chart that is not drawn.
TEST_P(MoneyViewTest, DayTotalsFollowTheAgentTheRegionAndTheRange) {
  const auto pudong = add_agent("浦东");
  const auto xuhui = add_agent("徐汇");
  // add_agent puts every account in Pudong, so the region cases below are decided by the regions
  // of the entries.
  const auto beijing = add_agent("北京");
  add_entry(pudong, "jz", 1, at(4, 11));  // 29 days ago: the default range's first day
  add_entry(pudong, "jz", 2, at(4, 10));  // 30 days ago: outside it
  add_entry(pudong, "jz", 100, at(5, 1, 9));
  add_entry(pudong, "cz", 30, at(5, 1, 11));
  add_entry(beijing, "jz", 200, at(5, 2), "北京", "北京", "朝阳");
  add_entry(pudong, "jz", 50, at(5, 2));
  add_entry(pudong, "JZ", 9, at(5, 3));  // neither kind: a day of nothing
  add_entry(xuhui, "cz", 40, at(5, 4), "上海", "上海", "徐汇");
  add_entry(pudong, "jz", 7, at(5, 10, 8));  // today: outside the default range

  // A bar is its amount divided by 40 high: 100 gives 2.5 and 30 gives 0.75. The 250 of 5-2 adds
  // 200 from one agent and 50 from another.
  const std::string everyone = "4-11 进1元 12x0.025|5-1 进100元 12x2.5 出30元 12x0.75|5-2 进250元 12x6.25|5-3|5-4 出40元 12x1";
  const std::string own = "4-11 进1元 12x0.025|5-1 进100元 12x2.5 出30元 12x0.75|5-2 进50元 12x1.25|5-3";
  // An agent's id outweighs a region given beside it. A district without its city, or a city
  // without its province, does not narrow the result. A range counts only when both ends are
  // readable dates; otherwise the default days are shown. A first day after the last is still a
  // range, and an empty one. A chosen range may include today, which the default leaves out.
  const std::vector<std::pair<TextPairs, std::string>> cases = {
      {{}, everyone},
      {{{"id", std::to_string(pudong)}}, own},
      {{{"id", std::to_string(pudong)}, {"sheng", "北京"}}, own},
      {{{"sheng", "北京"}}, "5-2 进200元 12x5"},
      {{{"sheng", "上海"}, {"ctiy", "上海"}, {"addr", "徐汇"}}, "5-4 出40元 12x1"},
      {{{"sheng", "上海"}, {"addr", "徐汇"}}, own + "|5-4 出40元 12x1"},
      {{{"ctiy", "上海"}}, everyone},
      {{{"rq1", "2024-5-2"}, {"rq2", "2024-05-02"}}, "5-2 进250元 12x6.25"},
      {{{"rq1", "2024-5-3"}, {"rq2", "2024-5-1"}}, ""},
      {{{"rq1", "2024-5-2"}}, everyone},
      {{{"rq1", "5月2日"}, {"rq2", "2024-5-2"}}, everyone},
      {{{"rq1", "2024-5-4"}, {"rq2", "2024-5-10"}, {"id", std::to_string(pudong)}}, "5-10 进7元 12x0.175"},
  };
  for (const auto& [query, expected] : cases) {
    const PageResult page = chart_page(query);
    std::string drawn;
    for (const std::string& day : chart(page)) drawn += (drawn.empty() ? "" : "|") + day;
    EXPECT_EQ(drawn, expected) << test_support::TextPairs(query).size() << " keys, first " << (query.empty() ? "" : query[0].second);
    if (expected.empty()) {
      // With no day to draw, the page must say so instead of leaving the chart out silently.
      EXPECT_NE(page.body.find("你至今没有任何收支信息！"), std::string::npos);
    }
  }
  // The range also comes by the form, as the range form posts it.
  EXPECT_EQ(chart(chart_page({}, {{"rq1", "2024-5-4"}, {"rq2", "2024-5-4"}})), std::vector<std::string>{"5-4 出40元 12x1"});
  // None of the requests above may leave rows in the old work table.
  EXPECT_EQ(text_of(value("SELECT COUNT(*) FROM j_pmonjc")), "0");
}

// The chart is the request's own: a row of the old work table that a
// request left is neither shown nor removed, and qx and delqx called by
// name write nothing.
TEST_P(MoneyViewTest, DayTotalsBelongToTheRequestThatAskedForThem) {
  const auto agent = add_agent("浦东");
  add_entry(agent, "jz", 100, at(5, 1, 9));
  // This entry has the higher id but the earlier hour; both fall on 5-1 and must add up to 105.
  add_entry(agent, "jz", 5, at(5, 1, 8));
  add_entry(agent, "cz", 30, at(5, 2));
  // The row is dated two hours before the fixed clock and shares its day with real entries, so it
  // would change the chart if the page read this table, and would vanish if the page cleared it.
  db().execute("INSERT INTO j_pmonjc (qxkey, moneyj, moneyc, dtime, qxtime) VALUES ('old', 1, 1, ?, ?)",
               {Variant(at(5, 1)), Variant(DateAdd("h", -2, now()))});

  EXPECT_EQ(chart(chart_page({{"id", std::to_string(agent)}})),
            (std::vector<std::string>{"5-1 进105元 12x2.625", "5-2 出30元 12x0.75"}));
  test_support::PageRequest request;
  request.query = {{"sheng", "上海"}, {"ctiy", "上海"}, {"addr", "浦东"}};
  // The old row alone must remain: a count of 0 would mean a removal, 2 a write.
  run_page({"qx", "delqx"}, request);
  EXPECT_EQ(text_of(value("SELECT COUNT(*) FROM j_pmonjc")), "1");
}

// 40 days of entries draw 31 bars 16.25 wide; the totals add up the bars
// drawn while the ledger lists all 40 entries, ten a page.
TEST_P(MoneyViewTest, ChartGeometryTotalsAndTheLedgersPages) {
  const auto agent = add_agent("浦东");
  const DateTime first = at(3, 1);
  // The days run from 1 March to 9 April. The first two amounts are large enough to test the limit
  // on a bar's height.
  for (int n = 0; n < 40; ++n) add_entry(agent, "jz", n == 0 ? 3000 : n == 1 ? 6000 : 100, DateAdd("d", n, first));
  // This expense is added last, so it has the highest id although its day is the third. It brings
  // the ledger to 41 rows.
  add_entry(agent, "cz", 40, DateAdd("d", 2, first));
  const TextPairs range{{"id", std::to_string(agent)}, {"rq1", "2024-3-1"}, {"rq2", "2024-4-30"}};

  TextPairs chosen = range;
  // This key makes the caption name the chosen dates; without it the caption gives the number of
  // days, as the second page below shows.
  chosen.emplace_back("abc", "myrq");
  const PageResult page = chart_page(chosen);
  const std::vector<std::string> days = chart(page);
  ASSERT_EQ(days.size(), 31u);
  // 3000 divided by 40 is exactly 75, and 6000 would be 150, so the equal heights show the limit
  // at 75. The width fits the cell less 6, halved: (16.25 - 6) / 2 = 5.125.
  EXPECT_EQ(days[0], "3-1 进3000元 5.125x75");
  EXPECT_EQ(days[1], "3-2 进6000元 5.125x75");
  EXPECT_EQ(days[2], "3-3 进100元 5.125x2.5 出40元 5.125x1");
  EXPECT_EQ(days[30], "3-31 进100元 5.125x2.5");
  EXPECT_EQ(count_of(page.body, "<td width=\"16.25\" bgcolor=\"#CCFFCC\""), 31u);
  EXPECT_NE(page.body.find("2024-3-1至2024-4-30的收支详情。"), std::string::npos);
  // 3000 + 6000 + 29 times 100 is 11900. The nine April days fall beyond the 31 bars and are not
  // in the sum.
  EXPECT_NE(page.body.find("合计：<span class=\"td_rivelmot\">进账：11900元</span> "
                           "<span class=\"td_rivelmot\">出账：40元</span>"),
            std::string::npos);
  // Reads the ids in the order the page lists them, so a wrong order fails as well as a wrong set.
  const auto ledger_ids = [](const PageResult& shown) {
    static const std::regex id_cell(R"re(<tr bgcolor="#B0CBE6" align="center"><td height="22">(\d+)</td>)re");
    std::string ids;
    for (std::sregex_iterator m(shown.body.begin(), shown.body.end(), id_cell), end; m != end; ++m) ids += (*m)[1].str() + " ";
    return ids;
  };
  std::vector<std::string> ids;
  for (auto row = db().query("SELECT id FROM j_pmoney ORDER BY id"); !row.eof(); row.move_next()) ids.push_back(text_of(row["id"]));
  // Always takes ten ids, so with 41 rows the start may be at most 31. The last page, which has
  // one row, is checked by its caption instead.
  const auto ids_from = [&](std::size_t start) {
    std::string listed;
    for (std::size_t n = start; n < start + 10; ++n) listed += ids[n] + " ";
    return listed;
  };
  EXPECT_EQ(ledger_ids(page), ids_from(0));

  TextPairs middle = range;
  middle.emplace_back("page", "2");
  const PageResult second = chart_page(middle);
  EXPECT_EQ(ledger_ids(second), ids_from(10));
  const std::string a = std::to_string(agent);
  // 41 rows at ten a page make five pages, and page 2 starts at row 11. Both links must repeat the
  // range and the agent, or moving on would change the selection.
  EXPECT_EQ(between(second.body, "共", "</form>"),
            "共<b>41</b>条记录 页次:<b><font color=\"#FF0000\">2</font>/5</b> 当前从第<font color=\"#FF0000\">11</font>条开始。 "
            "<a href=\"admin_zjqq.asp?action=qx&amp;rq1=2024-3-1&amp;rq2=2024-4-30&amp;id=" + a + "&amp;page=1\">上一页</a> "
            "<a href=\"admin_zjqq.asp?action=qx&amp;rq1=2024-3-1&amp;rq2=2024-4-30&amp;id=" + a + "&amp;page=3\">下一页</a> "
            "直接到第<select name=\"page\"><option value=\"1\">1</option><option value=\"2\">2</option>"
            "<option value=\"3\">3</option><option value=\"4\">4</option><option value=\"5\">5</option></select>页 "
            "<input type=\"submit\" name=\"go\" value=\"Go\"></form>");
  EXPECT_NE(second.body.find("<form name=\"pageform\" method=\"post\" action=\"admin_zjqq.asp?action=qx&amp;id=" + a + "\">"),
            std::string::npos);
  EXPECT_NE(second.body.find("<span class=\"STYLE1\">当前31天收支详情。</span>"), std::string::npos);
  // The eleventh entry, of 11 March, opens this page. Its date is shown without the hour.
  EXPECT_NE(second.body.find("<td><a href=\"dlzn.asp?id=" + a + "\">" + a + "</a></td><td><span class=\"STYLE5\">收入</span>"
                             "</td><td>100</td><td align=\"left\">充值</td><td>2024-3-11</td></tr>"),
            std::string::npos);

  middle.back().second = "5";
  // Row 41 is the only one on page 5. The text after the previous link follows at once, which
  // shows that there is no next link.
  EXPECT_EQ(between(chart_page(middle).body, "</b> 当前", "直接"),
            "</b> 当前从第<font color=\"#FF0000\">41</font>条开始。 <a href=\"admin_zjqq.asp?action=qx&amp;rq1=2024-3-1&amp;"
            "rq2=2024-4-30&amp;id=" + a + "&amp;page=4\">上一页</a> 直接");
  // A page past the end, a zero and a word that is no number all show the first page.
  for (const char* odd : {"9", "0", "x"}) {
    middle.back().second = odd;
    EXPECT_EQ(ledger_ids(chart_page(middle)), ids_from(0)) << odd;
  }

  // Thirty days draw bars 30 wide with pictures 12 wide.
  const PageResult thirty = chart_page({{"id", a}, {"rq1", "2024-3-11"}, {"rq2", "2024-4-9"}});
  EXPECT_EQ(count_of(thirty.body, "<td width=\"30\" bgcolor=\"#CCFFCC\""), 30u);
  EXPECT_EQ(chart(thirty)[0], "3-11 进100元 12x2.5");
}

TEST_P(MoneyViewTest, AgentGridEightyAPageEachCellOpeningTheAgentsMoney) {
  // Must run before any agent is added, as it checks the text for an empty list.
  EXPECT_NE(visit("admin_zjqq", {{"action", "dllb"}}).body.find("<p align=\"center\">暂无代理！</p>"), std::string::npos);
  std::vector<std::int32_t> agents;
  // One agent more than a page holds, so the second page exists and has a single cell.
  for (int n = 0; n < 81; ++n) agents.push_back(add_agent("a" + std::to_string(n)));
  // The last agent gets characters special to HTML and to links, so one cell checks both kinds of
  // escaping.
  db().execute("UPDATE j_admin SET adname = '<王>', adsheng = '江&苏' WHERE id = ?", {Variant(agents.back())});

  const PageResult first = visit("admin_zjqq", {{"action", "dllb"}});
  EXPECT_EQ(count_of(first.body, "bgcolor=\"#FFFFCC\""), 80u);
  // 80 cells in 20 rows means four agents to a row.
  EXPECT_EQ(count_of(between(first.body, "bgcolor=\"#CCFFCC\">", "共"), "</tr>\n"), 20u);
  const std::string newest = std::to_string(agents.back());
  // The last agent added is on the first page. Its links narrow step by step: the name carries the
  // id, the province adds sheng and the city adds ctiy as well. Link values are percent-encoded
  // GBK bytes, where the ampersand becomes %26, while the visible text uses HTML entities.
  EXPECT_NE(first.body.find("<td width=\"27%\"><a href=\"?action=qx&amp;id=" + newest + "\">&lt;王&gt;</a></td>"
                            "<td width=\"20%\"><a href=\"?action=qx&amp;id=" + newest + "&amp;sheng=%BD%AD%26%CB%D5\">江&amp;苏</a></td>"
                            "<td width=\"29%\"><a href=\"?action=qx&amp;id=" + newest +
                            "&amp;sheng=%BD%AD%26%CB%D5&amp;ctiy=%C9%CF%BA%A3\">上海</a></td>"),
            std::string::npos);
  EXPECT_NE(first.body.find("<a href=\"admin_zjqq.asp?action=dllb&amp;id=&amp;page=2\">下一页</a> 直接"), std::string::npos);
  EXPECT_EQ(first.body.find("上一页"), std::string::npos);

  const PageResult second = visit("admin_zjqq", {{"action", "dllb"}, {"page", "2"}});
  EXPECT_EQ(count_of(second.body, "bgcolor=\"#FFFFCC\""), 1u);
  // The first agent added comes last, alone on page 2, as row 81.
  EXPECT_NE(second.body.find("?action=qx&amp;id=" + std::to_string(agents.front()) + "\""), std::string::npos);
  EXPECT_NE(second.body.find("当前从第<font color=\"#FF0000\">81</font>条开始。 <a href=\"admin_zjqq.asp?action=dllb&amp;id="
                             "&amp;page=1\">上一页</a> 直接"),
            std::string::npos);
}

// A province link of the grid opens the agent's own money; the range form
// carries the agent and the region, every value escaped.
TEST_P(MoneyViewTest, RangeFormAndCaptionCarryTheRequestEscaped) {
  const auto agent = add_agent("浦东");
  add_entry(agent, "jz", 10, at(5, 9));
  // Only the province differs from the agent's other entry, so a filter by region would drop one
  // of the two.
  add_entry(agent, "jz", 20, at(5, 8), "北京");
  const std::string a = std::to_string(agent);
  const PageResult page = chart_page({{"id", a}, {"sheng", "北京"}});
  // Both entries appear although the request names one province, because the id decides. 5-9
  // stands before 5-8 since days keep the order in which their entries were written, not the order
  // of dates.
  EXPECT_EQ(chart(page), (std::vector<std::string>{"5-9 进10元 12x0.25", "5-8 进20元 12x0.5"}));
  // The city and district are carried even when empty.
  EXPECT_NE(page.body.find("<form name=\"form1\" method=\"post\" action=\"admin_zjqq.asp?action=qx&amp;id=" + a +
                           "&amp;abc=myrq&amp;sheng=%B1%B1%BE%A9&amp;ctiy=&amp;addr=\">"),
            std::string::npos);

  // With no dates given, the caption keeps its fixed words around two empty places.
  EXPECT_NE(chart_page({{"abc", "myrq"}}).body.find("<td height=\"25\">至的收支详情。</td>"), std::string::npos);
  // The caption repeats the dates as typed, even unreadable ones, so they must come out as
  // entities; the province in the form's address is percent-encoded instead.
  const PageResult odd = chart_page({{"id", a}, {"abc", "myrq"}, {"rq1", "<b>"}, {"rq2", "\"x"}, {"sheng", "\"><"}});
  EXPECT_NE(odd.body.find("<td height=\"25\">&lt;b&gt;至&quot;x的收支详情。</td>"), std::string::npos);
  EXPECT_NE(odd.body.find("&amp;sheng=%22%3E%3C&amp;"), std::string::npos);
  EXPECT_EQ(chart(odd).size(), 2u);  // not a range: the default days

  // The action is matched by case: "QX" gives the page's frame and its links, but neither a chart
  // nor the message for an empty one.
  const PageResult frame_only = visit("admin_zjqq", {{"action", "QX"}});
  EXPECT_TRUE(chart(frame_only).empty());
  EXPECT_EQ(frame_only.body.find("你至今"), std::string::npos);
  EXPECT_NE(frame_only.body.find("<a href=\"admin_zjqq.asp?action=qx\">总站曲线</a>"), std::string::npos);
}

// TEST_P bodies do not run until their suite is instantiated, so the fixture has to be named here.
LANTEVA_ON_BOTH_ENGINES(MoneyViewTest);

}  // namespace
}  // namespace lanteva
