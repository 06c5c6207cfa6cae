// The picture galleries: their pager, search column whitelist, page clamp
// and picture removal.
#include "member_page.h"

#include "members/group_pager.h"

#include <gtest/gtest.h>

namespace lanteva::test_support {
namespace {

using members::group_pager;

TEST(GroupPager, WritesItsCellsExactly) {
  EXPECT_EQ(group_pager(1, 1, "admin_pics.asp"), "");
  EXPECT_EQ(group_pager(0, 1, "admin_pics.asp"),
            "共 0 页 当前为第 1页</td><td align=\"center\">首页| 上一页| &lt;&lt;&lt; &gt;&gt;&gt; 下一页|末页 ");
  EXPECT_EQ(group_pager(2, 2, "admin_pics.asp"),
            "共 2 页 当前为第 2页</td><td align=\"center\"><a href=\"admin_pics.asp?page=1\">首页</a>|"
            "<a href=\"admin_pics.asp?page=1\">上一页</a>|&lt;&lt;&lt; <a href=\"admin_pics.asp?page=1\"><b>1</b></a> "
            " <b>2</b> &gt;&gt;&gt; 下一页|末页 ");
  EXPECT_EQ(group_pager(2, 1, "p.asp"),
            "共 2 页 当前为第 1页</td><td align=\"center\">首页| 上一页| &lt;&lt;&lt;  <b>1</b> "
            "<a href=\"p.asp?page=2\"><b>2</b></a> &gt;&gt;&gt; <a href=\"p.asp?page=2\">下一页</a>|"
            "<a href=\"p.asp?page=2\">末页</a> ");
}

TEST(GroupPager, GroupsOfTen) {
  struct Case {
    std::int32_t pages, page;
    std::vector<std::string> present, absent;
  };
  const std::string back = "title=\"前10页\"", forward = "title=\"后10页\"";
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
    const std::string out = group_pager(c.pages, c.page, "p.asp");
    for (const std::string& part : c.present) EXPECT_NE(out.find(part), std::string::npos) << part << "\n" << out;
    for (const std::string& part : c.absent) EXPECT_EQ(out.find(part), std::string::npos) << part << "\n" << out;
  }
}

class PictureGalleriesTest : public MemberPageTest {
 protected:
  static std::size_t pictures(const std::string& body) { return times_found(body, "[删除]"); }
};

TEST_P(PictureGalleriesTest, PagesOfTwentyFiveFiveToARowClampedToTheList) {
  for (int n = 0; n < 26; ++n) {
    add_member({{"j_f_s", n % 2 + 1}, {"j_name", Variant("m" + std::to_string(n))},
                {"pic", Variant("/vemo/uppic/" + std::to_string(n) + ".jpg")}, {"jl", Variant("")}});
  }
  add_member({{"j_f_s", 1}, {"pic", Variant("")}});

  const std::string first = get("admin_pics", {}).body;
  EXPECT_EQ(pictures(first), 25u);
  EXPECT_EQ(times_found(first, "<tr><td width=\"20%\""), 5u);
  EXPECT_LT(first.find("[m25]"), first.find("[m0]") == std::string::npos ? first.size() : first.find("[m0]"));
  EXPECT_NE(first.find("共 2 页 当前为第 1页"), std::string::npos);

  for (const char* beyond : {"2", "9"}) {
    const std::string last = get("admin_pics", {{"page", beyond}}).body;
    EXPECT_EQ(pictures(last), 1u);
    EXPECT_EQ(times_found(last, "<td width=\"20%\" valign=\"top\"></td>"), 4u);
    EXPECT_NE(last.find("共 2 页 当前为第 2页"), std::string::npos);
  }
  EXPECT_NE(get("admin_pics", {{"page", "-4"}}).body.find("当前为第 1页"), std::string::npos);
  EXPECT_NE(get("admin_picslj", {}).body.find("<td align=\"center\">找不到任何图片 </td>"), std::string::npos);
  // Not a 16-bit whole number: the page stops with the error the host reports.
  for (const char* unreadable : {"40000", "abc", " "}) {
    SCOPED_TRACE(unreadable);
    EXPECT_THROW(get("admin_pics", {{"page", unreadable}}), VbError);
  }
}

TEST_P(PictureGalleriesTest, SearchByNameOrIdDigitsAndOnlyThoseColumns) {
  std::vector<std::int32_t> ids;
  for (int n = 0; n < 12; ++n) {
    ids.push_back(add_member({{"j_f_s", 1}, {"j_name", Variant(n == 3 ? "Zhang_San" : "li" + std::to_string(n))},
                              {"pic", Variant("/vemo/uppic/x.jpg")}}));
  }
  const auto search = [&](const std::string& select, const std::string& key) {
    PageRequest request;
    request.query = {{"action", "search"}};
    request.form = {{"keyname", key}, {"select", select}};
    request.site_root = site_;
    return pictures(run_page("admin_pics", request).body);
  };
  EXPECT_EQ(search("j_name", " zhang_ "), 1u);
  EXPECT_EQ(search("j_name", "_"), 1u) << "a typed _ is a plain character";
  EXPECT_EQ(search("j_name", "   "), 12u);
  EXPECT_EQ(search("j_name) OR (1=1", "zz"), 12u) << "any other column means no search";

  std::size_t with_digit = 0;
  for (const std::int32_t id : ids) with_digit += std::to_string(id).find('1') != std::string::npos;
  EXPECT_EQ(search("j_id", "1"), with_digit);
}

TEST_P(PictureGalleriesTest, RemovalTakesTheFileAndColumnThenListsTheSamePage) {
  put_file("/vemo/jlpic/a.jpg");
  put_file("/vemo/images/no.jpg");
  const std::int32_t member = add_member({{"j_f_s", 2}, {"j_name", Variant("o'neil")},
                                          {"pic", Variant("/vemo/images/no.jpg")}, {"jl", Variant("/vemo/jlpic/a.jpg")}});
  const std::string s = std::to_string(member);
  const std::string gallery = get("admin_picslj", {}).body;
  EXPECT_NE(gallery.find("admin_picslj.asp?action=delphoto&amp;page=1&amp;id=" + s + "&amp;lpic=lp\" "
                         "onclick=\"return confirm('您确定要删除\\x3C\\x3C o\\&#39;neil上传的图片 \\x3E\\x3E')\""),
            std::string::npos)
      << gallery;

  const PageResult removed = get("admin_picslj", {{"action", "delphoto"}, {"id", s}, {"lpic", "lp"}, {"deid", "yes"}});
  EXPECT_TRUE(exists(member)) << "a gallery removes pictures, never members";
  EXPECT_FALSE(has_file("/vemo/jlpic/a.jpg"));
  EXPECT_EQ(text_of(stored(member, "jl")), "");
  EXPECT_NE(removed.body.find("找不到任何图片 "), std::string::npos);

  get("admin_pics", {{"action", "delphoto"}, {"id", s}, {"lpic", "ppic"}});
  EXPECT_EQ(text_of(stored(member, "pic")), "");
  EXPECT_TRUE(has_file("/vemo/images/no.jpg"));
}

LANTEVA_ON_BOTH_ENGINES(PictureGalleriesTest);

}  // namespace
}  // namespace lanteva::test_support
