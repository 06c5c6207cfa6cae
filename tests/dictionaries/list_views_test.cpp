// The page frame, the eight one-column views, the identity view and the
// paging that every view's list shares.
#include "dictionary_page.h"

#include "platform/gbk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

namespace lanteva::test_support {
namespace {

class ListViewsTest : public DictionaryPageTest {};

// Counts matches that do not overlap, as each search resumes behind the previous match: "aa"
// occurs twice in "aaaa". The part must not be empty, or the search would never move on.
std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// The key is compared with its case and without trimming, so "CTIY" and "ctiy " choose nothing.
// The page frame must still be complete from its head to its closing tags, just without a form.
// The last check shows that the exact key does bring the form, so its absence above means
// something.
TEST_P(ListViewsTest, OnlyAnExactKeyChoosesAView) {
  const std::vector<TextPairs> no_view = {
      {}, {{"action", ""}}, {{"action", "CTIY"}}, {{"action", "KM"}}, {{"action", "ctiy "}}};
  for (const TextPairs& query : no_view) {
    SCOPED_TRACE(query.empty() ? "no action" : query.front().second);
    const PageResult out = open(query);
    EXPECT_TRUE(out.body.starts_with(
        "<html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">"));
    EXPECT_EQ(count_of(out.body, "class=\"td_rivelmot\""), 12u);
    EXPECT_EQ(out.body.find("<form"), std::string::npos);
    EXPECT_NE(out.body.find("</body>\n</html>"), std::string::npos);
  }
  EXPECT_NE(open({{"action", "ctiy"}}).body.find("<form"), std::string::npos);
}

// In these eight kinds the action is also the name of the form field, and the column is the same
// word behind "j_".
struct SingleColumnCase {
  const char* action;
  const char* column;
  std::vector<std::string> texts;  // that must stand in the view
  const char* delete_text;
};

// Rows pile up from case to case, and each kind adds a text of its own, such as 新km. A view that
// read a neighbour's column would therefore list a foreign row or miss its own.
TEST_P(ListViewsTest, EachOneColumnViewKeepsItsOwnColumn) {
  const std::vector<SingleColumnCase> cases = {
      {"guoji", "j_guoji", {"国藉添加：", "<span class=\"STYLE8\">会 员 国 藉</span>", "国藉管理"}, "删除国藉"},
      {"km", "j_km", {"科目添加：", ">会 员 科  目<", "科目管理"}, "删除科目"},
      {"nomey", "j_nomey", {"收费添加：", ">收 费 标 准<", "收费管理"}, "删除收费"},
      {"birthday", "j_birthday", {"年龄添加：", ">会 员 年 龄<", "年龄管理"}, "删除年龄"},
      {"nj", "j_nj", {"年级添加：", ">学 员 年 级<", "年级管理"}, "删除年级"},
      {"kuochen", "j_kuochen", {"课程添加：", ">所 授 课 程<", "课程管理"}, "删除课程"},
      {"zzmm", "j_zzmm", {"政治添加：", ">政 治 面 貌<", "政治管理"}, "删除政治"},
      {"waiyutc", "j_waiyutc", {"外语添加：", ">外 语 特 长<", "外语管理"}, "删除外语"},
  };
  for (const SingleColumnCase& kind : cases) {
    SCOPED_TRACE(kind.action);
    const PageResult out = add({{"action", kind.action}}, {{kind.action, std::string("新") + kind.action}});
    for (const std::string& text : kind.texts) EXPECT_NE(out.body.find(text), std::string::npos) << text;
    EXPECT_NE(out.body.find("<input name=\"" + std::string(kind.action) + "\" type=\"text\" size=\"20\">"),
              std::string::npos);
    EXPECT_NE(out.body.find("action=\"admin_ctiy.asp?action=" + std::string(kind.action) + "\""),
              std::string::npos);
    // The entry stands in its own view only.
    EXPECT_EQ(list_rows(out.body), (std::vector<Cells>{{std::string("新") + kind.action, kind.delete_text}}));
    // Exactly one row has text in this column, so no other kind wrote into it.
    EXPECT_EQ(stored_rows(std::string(kind.column) + " <> ''"), 1);
  }
  // The two link texts differ in their markup: for 国藉 the word 删除 stands in front of the span, for
  // 科目 it stands inside.
  EXPECT_NE(open({{"action", "guoji"}}).body.find(">删除<span class=\"back_rivelmot\">国藉</span></a>"),
            std::string::npos);
  EXPECT_NE(open({{"action", "km"}}).body.find("><span class=\"back_rivelmot\">删除科目</span></a>"),
            std::string::npos);
}

TEST_P(ListViewsTest, AnEmptyListShowsItsHeaderAndACountOfZero) {
  const PageResult out = open({{"action", "nj"}});
  EXPECT_TRUE(list_rows(out.body).empty());
  const std::string footer = footer_of(out.body);
  // Searching backwards from position 0 can match only at the very start, so this checks how the
  // footer begins.
  EXPECT_EQ(footer.rfind("记录总数:0 每页20条 [<a href=\"javaScript:history.go(0)\">刷新</a>]", 0), 0u);
  // With no rows there is no page to go to, yet the four Webdings signs are still drawn, without
  // links.
  EXPECT_TRUE(links_containing(footer, "page=").empty());
  EXPECT_EQ(count_of(footer, "face=\"Webdings\""), 4u);
}

// The 45 entries fill pages of 20, 20 and 5 rows. Newest first, page 1 runs from 科目45 down to
// 科目26, page 2 from 25 to 6 and page 3 from 5 to 1.
TEST_P(ListViewsTest, ALongListIsPagedTwentyARowNewestFirst) {
  std::vector<std::vector<std::string>> subjects;
  for (int n = 1; n <= 45; ++n) subjects.push_back({"科目" + std::to_string(n)});
  store("j_km", subjects);
  // Opens the given page of the subject view and returns the first cell of each row, which is the
  // subject's text.
  const auto first_cells = [&](const char* page) {
    std::vector<std::string> cells;
    for (const Cells& row : list_rows(open({{"action", "km"}, {"page", page}}).body)) {
      cells.push_back(row.front());
    }
    return cells;
  };
  const auto page_link = [](int n) { return "admin_ctiy.asp?page=" + std::to_string(n) + "&amp;action=km"; };

  const std::vector<std::string> page1 = first_cells("1");
  ASSERT_EQ(page1.size(), 20u);
  EXPECT_EQ(page1.front(), "科目45");
  EXPECT_EQ(page1.back(), "科目26");
  EXPECT_EQ(first_cells("3"), (std::vector<std::string>{"科目5", "科目4", "科目3", "科目2", "科目1"}));
  // A page past the last shows no rows; an unusable page value is page 1.
  EXPECT_TRUE(first_cells("99").empty());
  // A value of 40000 is treated as unusable and falls back to page 1, unlike 99, which is taken as
  // a page number and gives an empty list.
  for (const char* unusable : {"0", "-3", "abc", "40000"}) {
    EXPECT_EQ(first_cells(unusable), page1) << unusable;
  }

  const std::string footer1 = footer_of(open({{"action", "km"}, {"page", "1"}}).body);
  EXPECT_NE(footer1.find("记录总数:45 每页20条"), std::string::npos);
  // On page 1 the links are the numbers 2 and 3, followed by next (2) and last (3). The current
  // page stands as plain text in brackets.
  EXPECT_EQ(links_containing(footer1, "page="),
            (std::vector<std::string>{page_link(2), page_link(3), page_link(2), page_link(3)}));
  EXPECT_NE(footer1.find("[1] "), std::string::npos);

  const std::string footer99 = footer_of(open({{"action", "km"}, {"page", "99"}}).body);
  // Past the end, the way back counts from the requested page: 99 gives a link to 98, not to the
  // real last page 3, and no numbered links appear.
  EXPECT_EQ(links_containing(footer99, "page="), (std::vector<std::string>{page_link(1), page_link(98)}));
}

struct FooterCase {
  TextPairs query;  // the view as the menu or the province menu opens it
  std::string columns;
  std::vector<std::string> oldest, entry;  // one oldest entry, then 20 newer ones
  std::string page2;                       // the footer's link to page 2, as written
};

// Each case stores 21 rows, one more than a page holds, so page 2 exists and contains only the
// oldest. The link must keep the keys in their order, with a Chinese province percent-encoded from
// its GBK bytes and an unset one still written as an empty "sheng=".
TEST_P(ListViewsTest, FooterLinksStayInTheViewWithItsKeysInOrder) {
  const std::vector<FooterCase> cases = {
      {{{"action", "ctiy"}, {"sheng", "江苏"}}, "j_sheng, j_fdian", {"江苏", "最旧"}, {"江苏", "城"},
       "admin_ctiy.asp?page=2&amp;sheng=" + percent_encode_gbk("江苏") + "&amp;action=ctiy"},
      {{{"action", "ctiy"}}, "j_sheng, j_fdian", {"浙江", "最旧"}, {"浙江", "城"},
       "admin_ctiy.asp?page=2&amp;sheng=&amp;action=ctiy"},
      {{{"action", "guolei"}}, "j_shenfen, j_fenlei", {"最旧", "3"}, {"身份", "3"},
       "admin_ctiy.asp?page=2&amp;action=guolei"},
      {{{"action", "waiyutc"}}, "j_waiyutc", {"最旧"}, {"外语"}, "admin_ctiy.asp?page=2&amp;action=waiyutc"},
  };
  for (const FooterCase& view : cases) {
    SCOPED_TRACE(view.page2);
    // Two of the cases use the city view, so rows left by the first would show up in the second
    // and shift its pages.
    db().execute("DELETE FROM j_addr");
    // The oldest row has to go in first, because the list is ordered newest first and this one
    // must fall to page 2.
    store(view.columns, {view.oldest});
    // Twenty identical rows are possible only because store() does not pass through the page's
    // duplicate test.
    store(view.columns, std::vector<std::vector<std::string>>(20, view.entry));

    const PageResult first = open(view.query);
    EXPECT_EQ(list_rows(first.body).size(), 20u);
    // The page number, next and last all lead to page 2.
    EXPECT_EQ(links_containing(footer_of(first.body), "page=2"),
              (std::vector<std::string>{view.page2, view.page2, view.page2}));

    TextPairs second = view.query;
    second.emplace_back("page", "2");
    const std::vector<Cells> rows = list_rows(open(second).body);
    ASSERT_EQ(rows.size(), 1u);
    // The text is looked for in the whole row, since it is the second cell for a city but the
    // first for an identity.
    EXPECT_NE(std::find(rows[0].begin(), rows[0].end(), "最旧"), rows[0].end());
  }
}

TEST_P(ListViewsTest, IdentitiesShowTheirCategoryAsATickedBox) {
  add({{"action", "guolei"}}, {{"shenfei", "教师"}, {"fenlei", "2"}});
  add({{"action", "guolei"}}, {{"shenfei", "教师"}, {"fenlei", "4"}});
  // Category 0 is not among the four choices of the form, so this row goes straight into the
  // table. Being the newest, it is listed first.
  store("j_shenfen, j_fenlei", {{"旧身份", "0"}});

  const PageResult out = open({{"action", "guolei"}});
  for (int value = 1; value <= 4; ++value) {
    EXPECT_NE(out.body.find("<input type=\"radio\" name=\"fenlei\" value=\"" + std::to_string(value) + "\">"),
              std::string::npos);
  }
  // Group 1 is the identity's name and group 2 the rest of its row. The lazy match stops at the
  // first closing tr, and [\s\S] also crosses line breaks, which a dot would not.
  static const std::regex row(R"(<tr><td width="31%">([^<]*)</td>([\s\S]*?)</tr>)");
  std::vector<std::pair<std::string, std::vector<std::string>>> ticked;
  // A default-constructed iterator marks the end of any search, so the same end serves the inner
  // loop too.
  for (std::sregex_iterator r(out.body.begin(), out.body.end(), row), end; r != end; ++r) {
    static const std::regex box(R"(<input type="checkbox" checked>([^<]*))");
    std::vector<std::string> labels;
    // A named copy is needed, as the inner iterator refers to the string it searches and must not
    // outlive it.
    const std::string cells = (*r)[2];
    for (std::sregex_iterator b(cells.begin(), cells.end(), box); b != end; ++b) labels.push_back((*b)[1]);
    ticked.emplace_back((*r)[1], labels);
  }
  // Category 4 ticks 海外归国, category 2 ticks 在职教师, and category 0 ticks nothing.
  EXPECT_EQ(ticked, (std::vector<std::pair<std::string, std::vector<std::string>>>{
                        {"旧身份", {}}, {"教师", {"海外归国"}}, {"教师", {"在职教师"}}}));
  // Three rows with four boxes each, so unticked boxes are written as well.
  EXPECT_EQ(count_of(out.body, "type=\"checkbox\""), 12u);
  EXPECT_EQ(out.body.find("name=\"fenlei\" value=\"1\" checked"), std::string::npos);
}

LANTEVA_ON_BOTH_ENGINES(ListViewsTest);

}  // namespace
}  // namespace lanteva::test_support
