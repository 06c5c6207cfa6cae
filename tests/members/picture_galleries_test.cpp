// The picture galleries: their search column whitelist, page clamp
// and picture removal.
#include "member_page.h"

#include <gtest/gtest.h>

namespace lanteva::test_support {
namespace {

class PictureGalleriesTest : public MemberPageTest {
 protected:
  // Each picture shown has one delete link, so the links are counted.
  static std::size_t pictures(const std::string& body) { return times_found(body, "[删除]"); }
};

TEST_P(PictureGalleriesTest, PagesOfTwentyFiveFiveToARowClampedToTheList) {
  // Kinds 1 and 2 take turns, so the 26 pictures also show that the gallery lists both.
  for (int n = 0; n < 26; ++n) {
    add_member({{"j_f_s", n % 2 + 1}, {"j_name", Variant("m" + std::to_string(n))},
                {"pic", Variant("/vemo/uppic/" + std::to_string(n) + ".jpg")}, {"jl", Variant("")}});
  }
  // This member has no picture, so it must not add a 27th.
  add_member({{"j_f_s", 1}, {"pic", Variant("")}});

  const std::string first = get("admin_pics", {}).body;
  EXPECT_EQ(pictures(first), 25u);
  EXPECT_EQ(times_found(first, "<tr><td width=\"20%\""), 5u);
  // If m0 is not on the page, the end of the text stands in for it, and the line then only asks
  // that m25 is there.
  EXPECT_LT(first.find("[m25]"), first.find("[m0]") == std::string::npos ? first.size() : first.find("[m0]"));
  EXPECT_NE(first.find("共 2 页 当前为第 1页"), std::string::npos);

  // The 26th picture is alone on page 2, with four blank cells to fill its row of five. Page 9
  // falls back to that same page.
  for (const char* beyond : {"2", "9"}) {
    const std::string last = get("admin_pics", {{"page", beyond}}).body;
    EXPECT_EQ(pictures(last), 1u);
    EXPECT_EQ(times_found(last, "<td width=\"20%\" valign=\"top\"></td>"), 4u);
    EXPECT_NE(last.find("共 2 页 当前为第 2页"), std::string::npos);
  }
  EXPECT_NE(get("admin_pics", {{"page", "-4"}}).body.find("当前为第 1页"), std::string::npos);
  // jl is empty or not given in these rows, so this gallery has nothing to show although pic is
  // filled.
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
  // Blanks around the key are dropped and case does not count.
  EXPECT_EQ(search("j_name", " zhang_ "), 1u);
  // As a LIKE wildcard, _ would match all 12 names instead of Zhang_San alone.
  EXPECT_EQ(search("j_name", "_"), 1u) << "a typed _ is a plain character";
  EXPECT_EQ(search("j_name", "   "), 12u);
  // No name holds "zz", so 12 hits prove that the key was left out.
  EXPECT_EQ(search("j_name) OR (1=1", "zz"), 12u) << "any other column means no search";

  // The ids come from the database, so the expected hits are worked out from them: ids 1 to 12
  // would give 4, namely 1, 10, 11 and 12.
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
  // The apostrophe is escaped twice, with a backslash for the script text and then as &#39; for
  // the attribute around it.
  EXPECT_NE(gallery.find("admin_picslj.asp?action=delphoto&amp;page=1&amp;id=" + s + "&amp;lpic=lp\" "
                         "onclick=\"return confirm('您确定要删除\\x3C\\x3C o\\&#39;neil上传的图片 \\x3E\\x3E')\""),
            std::string::npos)
      << gallery;

  // deid=yes goes along to show that this page does not act on it.
  const PageResult removed = get("admin_picslj", {{"action", "delphoto"}, {"id", s}, {"lpic", "lp"}, {"deid", "yes"}});
  EXPECT_TRUE(exists(member)) << "a gallery removes pictures, never members";
  EXPECT_FALSE(has_file("/vemo/jlpic/a.jpg"));
  EXPECT_EQ(text_of(stored(member, "jl")), "");
  EXPECT_NE(removed.body.find("找不到任何图片 "), std::string::npos);

  get("admin_pics", {{"action", "delphoto"}, {"id", s}, {"lpic", "ppic"}});
  EXPECT_EQ(text_of(stored(member, "pic")), "");
  // The column is cleared, yet the file under /vemo/images stays.
  EXPECT_TRUE(has_file("/vemo/images/no.jpg"));
}

LANTEVA_ON_BOTH_ENGINES(PictureGalleriesTest);

}  // namespace
}  // namespace lanteva::test_support
