/*
 * Checks the footer that a ListPager writes for a record count and a page number, together with
 * the helpers that count pages and read the requested page. Most tests use twenty rows to a page,
 * so 45 records make three pages. Some compare the whole footer, while others pull out the
 * bracketed numbers and compare only the window.
 */
#include "frame/list_pager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lanteva::frame {
namespace {

const ListPager subject_view{.address = "admin_ctiy.asp", .link_keys = {{"action", "km"}}};

std::string link(int page) {
  // The tag is left open so that callers can either close it or add a title. The page key comes
  // before the list's own keys.
  return "<a href=\"admin_ctiy.asp?page=" + std::to_string(page) + "&amp;action=km\"";
}

// The numbers of the window, linked or not, in the order written.
std::vector<std::string> page_numbers(const std::string& footer) {
  std::vector<std::string> numbers;
  // Numbers stand in brackets, either bare as in [8] or around a link. The refresh link is
  // bracketed too and has to be skipped.
  for (std::size_t at = footer.find('['); at != std::string::npos; at = footer.find('[', at + 1)) {
    const std::size_t end = footer.find(']', at);
    std::string inside = footer.substr(at + 1, end - at - 1);
    if (inside.find("刷新") != std::string::npos) continue;
    if (const std::size_t text = inside.find("\">"); text != std::string::npos) {
      // The text starts two characters past the quote that ends the tag and runs to the closing
      // tag. With the quote at 10 and the closing tag at 13, the length is 13 - 10 - 2 = 1.
      inside = inside.substr(text + 2, inside.find("</a>") - text - 2);
    }
    numbers.push_back(inside);
  }
  return numbers;
}

std::vector<std::string> numbers_from(int first, int last) {
  std::vector<std::string> numbers;
  for (int n = first; n <= last; ++n) numbers.push_back(std::to_string(n));
  return numbers;
}

TEST(ListPager, FirstPageOfSeveral) {
  const std::string footer = subject_view.footer(45, 1);
  EXPECT_EQ(footer,
            "记录总数:45 每页20条 [<a href=\"javaScript:history.go(0)\">刷新</a>] "
            "<font face=\"Webdings\">9</font> <font face=\"Webdings\">7</font> "
            "[1] [" + link(2) + ">2</a>] [" + link(3) + ">3</a>] " +
            link(2) + " title=\"下一页\"><font face=\"Webdings\">8</font></a> " +
            link(3) + " title=\"最后页\"><font face=\"Webdings\">:</font></a>");
}

TEST(ListPager, LastPageLinksBackAndLeavesForwardGlyphsPlain) {
  const std::string footer = subject_view.footer(45, 3);
  EXPECT_NE(footer.find(link(1) + " title=\"最前页\"><font face=\"Webdings\">9</font></a> " + link(2) +
                        " title=\"上一页\"><font face=\"Webdings\">7</font></a> "),
            std::string::npos);
  EXPECT_TRUE(footer.ends_with("[3] <font face=\"Webdings\">8</font> <font face=\"Webdings\">:</font>"));
}

TEST(ListPager, WindowStartsFiveBeforeThePageAndHoldsElevenNumbers) {
  // This is a record count, not a page count: 400 records at 20 a page make 20 pages.
  const std::int32_t twenty_pages = 400;
  // The start is held at 1 for page 1, page 8 gives 3 to 13, and page 18 starts at 13 but is cut
  // off at the last page, 20.
  EXPECT_EQ(page_numbers(subject_view.footer(twenty_pages, 1)), numbers_from(1, 11));
  EXPECT_EQ(page_numbers(subject_view.footer(twenty_pages, 8)), numbers_from(3, 13));
  EXPECT_EQ(page_numbers(subject_view.footer(twenty_pages, 18)), numbers_from(13, 20));
  EXPECT_NE(subject_view.footer(twenty_pages, 8).find("[8]"), std::string::npos);  // current one unlinked
}

TEST(ListPager, BookingWindowStopsAfterFourNumbers) {
  // A shorter window keeps the same start, so page 8 still begins at 3 and stops at 6. With no
  // address the links begin at the question mark.
  const ListPager teachers{.page_key = "pageA", .window = 4};
  const std::string footer = teachers.footer(200, 8);
  EXPECT_EQ(page_numbers(footer), numbers_from(3, 6));  // the current page falls outside
  EXPECT_NE(footer.find("<a href=\"?pageA=7\" title=\"上一页\">"), std::string::npos);
}

TEST(ListPager, PagePastTheLastLinksBackAndShowsNoNumbers) {
  // Forty records make two pages, and page 2000 is not pulled back to the last one. The window
  // would start at 1995, past the end, so it holds no numbers, yet the previous link still goes to
  // 1999.
  const std::string footer = subject_view.footer(40, 2000);
  EXPECT_TRUE(page_numbers(footer).empty());
  EXPECT_NE(footer.find(link(1999) + " title=\"上一页\">"), std::string::npos);
  EXPECT_EQ(footer.find("下一页"), std::string::npos);
  EXPECT_EQ(footer.find("最后页"), std::string::npos);
}

TEST(ListPager, EmptyListShowsTheCountZeroAndTheFourPlainGlyphs) {
  EXPECT_EQ(subject_view.footer(0, 1),
            "记录总数:0 每页20条 [<a href=\"javaScript:history.go(0)\">刷新</a>] "
            "<font face=\"Webdings\">9</font> <font face=\"Webdings\">7</font> "
            "<font face=\"Webdings\">8</font> <font face=\"Webdings\">:</font>");
}

TEST(ListPager, LinksCarryTheFilterKeysInOrderPercentEncodedInGbk) {
  const ListPager district_view{.address = "admin_ctiy.asp",
                                .link_keys = {{"sheng", "上海"}, {"action", "ctiyqy"}, {"cty", "a&b c"}}};
  EXPECT_EQ(district_view.link_to(2),
            "admin_ctiy.asp?page=2&amp;sheng=%C9%CF%BA%A3&amp;action=ctiyqy&amp;cty=a%26b+c");
}

TEST(ListPager, ReadsTheRequestedPage) {
  // Blank, non-numeric, zero and negative values all fall back to page 1. So does 40000, which
  // exceeds the 16-bit limit of 32767 and is not clamped to it.
  const std::pair<Variant, std::int16_t> cases[] = {
      {Variant(), 1},         {Variant(""), 1},      {Variant("abc"), 1},  {Variant("0"), 1},
      {Variant("-3"), 1},     {Variant("40000"), 1}, {Variant(" 7 "), 7},  {Variant("2.5"), 2},
      {Variant("32767"), 32767}, {Variant::null(), 1},
  };
  for (const auto& [value, page] : cases) {
    SCOPED_TRACE(text_of(value));
    EXPECT_EQ(requested_page(value), page);
  }
}

TEST(ListPager, CountsPages) {
  EXPECT_EQ(page_count(0, 20), 0);
  // An exact multiple adds no extra page, and a single row beyond it does.
  EXPECT_EQ(page_count(40, 20), 2);
  EXPECT_EQ(page_count(41, 20), 3);
}

}  // namespace
}  // namespace lanteva::frame
