/*
 * Checks two paging bars of the setup component through the response they write to. showpage
 * computes the page count itself and writes finished links, while ShowListPage only writes a
 * script call with the numbers it is given. The component must be started on a context before
 * either is used. Googletest builds a new fixture for each test, so a body holds only what that
 * test wrote.
 */
#include "frame/setup.h"
#include "support/page_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace lanteva {
namespace {

class PagingBar : public ::testing::Test {
 protected:
  PagingBar() { component.OnStartPage(test_support::make_test_context("sqlite:unused.db")); }

  std::string showpage(std::int32_t total, std::int32_t per_page, std::int32_t page) {
    // The current page is not an argument of showpage; it is taken from this field, which
    // therefore has to be set before the call.
    component.currentPage = Variant(page);
    Variant totalnumber(total), max_per_page(per_page), filename("xiaoban.asp");
    component.showpage(totalnumber, max_per_page, filename);
    // The body accumulates, so a second call within one test would return both bars.
    return component.Response->body();
  }

  setup component;
};

// Shared by the three tests on 45 records, because this part does not change with the page shown.
constexpr const char* totals_45_of_20 =
    "<font color='#000080'>&nbsp;共<b>45</b>条评论 <b>20</b>条评论/页</font> ";

TEST_F(PagingBar, OnePageShowsBothPairsAsPlainText) {
  // Twelve records fit on one page of twenty, so there is nowhere to go in either direction.
  EXPECT_EQ(showpage(12, 20, 1),
            "<p align='center'>&nbsp;<font color='#000080'>首页 上一页</font>&nbsp;"
            "<font color='#000080'>下一页 尾页</font>"
            "<font color='#000080'>&nbsp;页次：</font><strong><font color=red>1</font>"
            "<font color='#000080'>/1</strong>页</font> "
            "<font color='#000080'>&nbsp;共<b>12</b>条评论 <b>20</b>条评论/页</font> ");
}

TEST_F(PagingBar, FirstOfSeveralPagesLinksOnlyForward) {
  // 45 records at 20 a page round up to 3 pages, which is where the last link points.
  EXPECT_EQ(showpage(45, 20, 1),
            std::string("<p align='center'>&nbsp;<font color='#000080'>首页 上一页</font>&nbsp;"
                        "<a href=xiaoban.asp?page=2>下一页</a> <a href=xiaoban.asp?page=3>尾页</a>"
                        "<font color='#000080'>&nbsp;页次：</font><strong><font color=red>1</font>"
                        "<font color='#000080'>/3</strong>页</font> ") +
                totals_45_of_20);
}

TEST_F(PagingBar, MiddlePageLinksBothWays) {
  // From page 2 of 3, first and previous both lead to page 1, and next and last both to page 3.
  // The links are still written separately.
  EXPECT_EQ(showpage(45, 20, 2),
            std::string("<p align='center'>&nbsp;<a href=xiaoban.asp?page=1>首页</a>&nbsp;"
                        "<a href=xiaoban.asp?page=1>上一页</a>&nbsp;"
                        "<a href=xiaoban.asp?page=3>下一页</a> <a href=xiaoban.asp?page=3>尾页</a>"
                        "<font color='#000080'>&nbsp;页次：</font><strong><font color=red>2</font>"
                        "<font color='#000080'>/3</strong>页</font> ") +
                totals_45_of_20);
}

TEST_F(PagingBar, LastPageLinksOnlyBack) {
  EXPECT_EQ(showpage(45, 20, 3),
            std::string("<p align='center'>&nbsp;<a href=xiaoban.asp?page=1>首页</a>&nbsp;"
                        "<a href=xiaoban.asp?page=2>上一页</a>&nbsp;"
                        "<font color='#000080'>下一页 尾页</font>"
                        "<font color='#000080'>&nbsp;页次：</font><strong><font color=red>3</font>"
                        "<font color='#000080'>/3</strong>页</font> ") +
                totals_45_of_20);
}

TEST_F(PagingBar, CountsAnExactMultipleAsWholePages) {
  // 40 / 20 is exactly 2, so no empty third page is counted.
  EXPECT_NE(showpage(40, 20, 1).find("/2</strong>"), std::string::npos);
}

TEST_F(PagingBar, RefusesAPageSizeOfZero) {
  // The page count is a division by this value, so zero has to end in a VbError rather than a bar.
  EXPECT_THROW(showpage(10, 0, 1), VbError);
}

TEST_F(PagingBar, ShowListPageWritesTheCallOfTheBrowserPager) {
  // The integers have different widths on purpose of coverage: both print as plain digits. The
  // second call is appended to the first, each ending in its own line break.
  component.ShowListPage(Variant(std::int32_t{2}), Variant(std::int32_t{5}), Variant(std::int32_t{130}),
                         Variant(std::int16_t{30}), Variant(""), Variant("提现"));
  component.ShowListPage(Variant(std::int32_t{1}), Variant(std::int32_t{1}), Variant(std::int32_t{0}),
                         Variant(std::int16_t{30}), Variant("&ChannelID="), Variant("采集"));
  EXPECT_EQ(component.Response->body(),
            "<script>ShowListPage(2,5,130,30,'','提现');</script>\r\n"
            "<script>ShowListPage(1,1,0,30,'&ChannelID=','采集');</script>\r\n");
}

// The texts land in script strings: nothing may end the string or the script.
TEST_F(PagingBar, ShowListPageKeepsItsTextsInsideTheirStrings) {
  // The quote is escaped with a backslash and the less-than sign as \x3C, while the ampersand
  // stays, since the list keys need it as it is.
  component.ShowListPage(Variant(std::int32_t{1}), Variant(std::int32_t{1}), Variant(std::int32_t{1}),
                         Variant(std::int32_t{30}), Variant("&a=it's"), Variant("</script><b>"));
  EXPECT_EQ(component.Response->body(),
            "<script>ShowListPage(1,1,1,30,'&a=it\\'s','\\x3C/script>\\x3Cb>');</script>\r\n");
  // The numbers are written without quotes, so escaping could not contain a text there. Anything
  // that is not a number is refused instead.
  EXPECT_THROW(component.ShowListPage(Variant("1);alert(1"), Variant(1), Variant(1), Variant(30), Variant(""),
                                      Variant("")),
               VbError);
}

}  // namespace
}  // namespace lanteva
