// The jump menu's options: the same bytes whatever menus were asked before,
// written in order between the text around them.
#include "frame/page_menu.h"

#include <gtest/gtest.h>

#include <string>

namespace lanteva::frame {
namespace {

// A new Html for each call, so the result holds this one menu and nothing from earlier ones.
std::string options_of(long pages) {
  Html out;
  write_page_options(out, pages);
  return out.str();
}

constexpr std::string_view three_pages =
    "<option value=\"1\">1</option><option value=\"2\">2</option><option value=\"3\">3</option>";

TEST(PageMenu, OptionsOfAnyCountInAnyOrder) {
  // Longer and shorter menus in turn, so the kept text grows between them.
  EXPECT_EQ(options_of(3), three_pages);
  EXPECT_EQ(options_of(0), "");
  const std::string thousand = options_of(1000);
  // An option takes 26 bytes plus its number twice: 28 for one digit, 30 for two, 32 for three and
  // 34 for 1000.
  EXPECT_EQ(thousand.size(), 9 * 28 + 90 * 30 + 900 * 32 + 34);
  EXPECT_TRUE(thousand.starts_with(three_pages));
  EXPECT_TRUE(thousand.ends_with("<option value=\"999\">999</option><option value=\"1000\">1000</option>"));
  // The kept text now reaches further than three pages, so the menu has to be cut off exactly
  // after the third option.
  EXPECT_EQ(options_of(3), three_pages);
  EXPECT_EQ(options_of(11), std::string(three_pages) +
                                "<option value=\"4\">4</option><option value=\"5\">5</option>"
                                "<option value=\"6\">6</option><option value=\"7\">7</option>"
                                "<option value=\"8\">8</option><option value=\"9\">9</option>"
                                "<option value=\"10\">10</option><option value=\"11\">11</option>");
}

TEST(PageMenu, MenuLongerThanTheKeptTextEndsAsMadeOnTheSpot) {
  const std::string options = options_of(262146);
  // The same sum by number of digits: 9000 options of 34 bytes make 306000, 90000 of 36 make
  // 3240000, and 100000 to 262146 are 162147 options of 38.
  EXPECT_EQ(options.size(), 252 + 2700 + 28800 + 306000 + 3240000 + 162147 * 38);
  // Four options in a row show no gap or repeat near the end.
  EXPECT_TRUE(options.ends_with("<option value=\"262143\">262143</option><option value=\"262144\">262144</option>"
                                "<option value=\"262145\">262145</option><option value=\"262146\">262146</option>"));
}

TEST(PageMenu, WrittenIntoAResponseBetweenItsOtherText) {
  host::Response response;
  Html out(response);
  out.raw("直接到第<select name=\"page\">");
  write_page_options(out, 3);
  out.raw("</select>页");
  const std::string expected = "直接到第<select name=\"page\">" + std::string(three_pages) + "</select>页";
  EXPECT_EQ(response.body(), expected);
  // In the encoded body each Chinese character becomes two GBK bytes, while the options are plain
  // ASCII and keep theirs.
  EXPECT_EQ(response.encoded_body(), "\xD6\xB1\xBD\xD3\xB5\xBD\xB5\xDA<select name=\"page\">" + std::string(three_pages) +
                                         "</select>\xD2\xB3");
}

}  // namespace
}  // namespace lanteva::frame
