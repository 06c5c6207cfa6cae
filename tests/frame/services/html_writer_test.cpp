#include "frame/html.h"

#include <gtest/gtest.h>

namespace lanteva::frame {
namespace {

TEST(HtmlWriter, EscapesTextAndLinksButNotMarkup) {
  Html out;
  out.raw("<td title=\"").text("a\"b'<c>&").raw("\">").text(Variant(12)).raw("</td>");
  EXPECT_EQ(out.str(), "<td title=\"a&quot;b&#39;&lt;c&gt;&amp;\">12</td>");

  Html link;
  link.href({"admin_ctiy.asp", {{"sheng", "上海"}, {"q", "a&b c"}}});
  EXPECT_EQ(link.str(), "admin_ctiy.asp?sheng=%C9%CF%BA%A3&amp;q=a%26b+c");
}

TEST(HtmlWriter, LinksJoinKeysToTheAddressAsItStands) {
  EXPECT_EQ((Link{"zcls.asp", {{"page", "2"}}}).url(), "zcls.asp?page=2");
  EXPECT_EQ((Link{"zcls.asp?action=rz", {{"j_id", "7"}}}).url(), "zcls.asp?action=rz&j_id=7");
  EXPECT_EQ((Link{"?", {{"page", "2"}}}).url(), "?page=2");
  EXPECT_EQ((Link{"", {{"page", "2"}}}).url(), "?page=2");
  EXPECT_EQ((Link{"xs_list.asp", {}}).url(), "xs_list.asp");
}

}  // namespace
}  // namespace lanteva::frame
