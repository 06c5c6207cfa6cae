// The pager styles' own rules, beyond what the list pages show.
#include "frame/pager_styles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lanteva::frame {
namespace {

// A list of `pages` pages of one row each, shown on `page`.
std::string pager_of(const PagerWriter& pager, std::int32_t pages, std::int32_t page) {
  Html out;
  // An empty record set is enough here, because the expected cells depend on the page count and
  // page number.
  pager(out, ListShown{db::RecordSet{}, pages, page, 1});
  return out.str();
}

std::string group_of(std::int32_t pages, std::int32_t page, std::string address) {
  return pager_of(group_pager({.address = std::move(address), .first_cell = "<td>", .lone_cell = "<td></td>"}), pages,
                  page);
}

TEST(GroupPager, WritesItsCellsExactly) {
  // A list of exactly one page gets lone_cell instead of the totals and links.
  EXPECT_EQ(group_of(1, 1, "admin_pics.asp"), "<td></td>");
  // Page 3 of an empty list is reported as page 1, with every step written as plain text.
  EXPECT_EQ(group_of(0, 3, "admin_pics.asp"),
            "<td>共 0 页 当前为第 1页</td><td align=\"center\">首页| 上一页| &lt;&lt;&lt; &gt;&gt;&gt; 下一页|末页 </td>");
  // On the last page the backward steps are links and the forward ones plain. The case after it is
  // the mirror image.
  EXPECT_EQ(group_of(2, 2, "admin_pics.asp"),
            "<td>共 2 页 当前为第 2页</td><td align=\"center\"><a href=\"admin_pics.asp?page=1\">首页</a>|"
            "<a href=\"admin_pics.asp?page=1\">上一页</a>|&lt;&lt;&lt; <a href=\"admin_pics.asp?page=1\"><b>1</b></a> "
            " <b>2</b> &gt;&gt;&gt; 下一页|末页 </td>");
  EXPECT_EQ(group_of(2, 1, "p.asp"),
            "<td>共 2 页 当前为第 1页</td><td align=\"center\">首页| 上一页| &lt;&lt;&lt;  <b>1</b> "
            "<a href=\"p.asp?page=2\"><b>2</b></a> &gt;&gt;&gt; <a href=\"p.asp?page=2\">下一页</a>|"
            "<a href=\"p.asp?page=2\">末页</a> </td>");
}

TEST(GroupPager, GroupsOfTen) {
  struct Case {
    std::int32_t pages, page;
    std::vector<std::string> present, absent;
  };
  const std::string forward = "title=\"后10页\"";
  // Groups run from 1 to 10, 11 to 20 and so on. Page 12 of 25 lies in 11 to 20, so the backward
  // jump goes to 10 and the forward jump to 21. Page 21 may then appear as the jump's target but
  // not as a numbered link. With 20 pages the group of page 15 ends the list and there is no
  // forward jump; one page more brings it back.
  const std::vector<Case> cases = {
      {25, 12, {"<a href=\"p.asp?page=10\" title=\"前10页\">", " <b>12</b> ", "p.asp?page=20\"><b>20</b>",
                "<a href=\"p.asp?page=21\" title=\"后10页\">"}, {"page=11\" title", "page=21\"><b>21"}},
      {25, 21, {"<a href=\"p.asp?page=20\" title=\"前10页\">", " <b>21</b> ", "page=25\"><b>25</b>", "&gt;&gt;&gt; "},
       {forward}},
      {20, 15, {"page=11\"><b>11</b>", "page=20\"><b>20</b>", "&gt;&gt;&gt; "}, {forward}},
      {21, 15, {"<a href=\"p.asp?page=21\" title=\"后10页\">"}, {"page=21\"><b>21"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pages) + "/" + std::to_string(c.page));
    const std::string out = group_of(c.pages, c.page, "p.asp");
    // The whole output is printed on a failure, since a missing fragment says little without its
    // surroundings.
    for (const std::string& part : c.present) EXPECT_NE(out.find(part), std::string::npos) << part << "\n" << out;
    for (const std::string& part : c.absent) EXPECT_EQ(out.find(part), std::string::npos) << part << "\n" << out;
  }
}

TEST(GroupPager, LinksCarryTheListKeysAfterThePage) {
  const PagerWriter pager = group_pager({.address = "g.asp", .link_keys = {{"key", "上海"}}, .first_cell = "<td>"});
  // The joining ampersand is escaped for the attribute, and the value is percent-encoded from its
  // GBK bytes, C9 CF BA A3.
  EXPECT_NE(pager_of(pager, 2, 1).find("<a href=\"g.asp?page=2&amp;key=%C9%CF%BA%A3\">末页</a>"), std::string::npos);
}

}  // namespace
}  // namespace lanteva::frame
