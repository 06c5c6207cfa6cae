/*
 * Calls the shop's admin list and picture pages and checks their HTML, their redirects and what
 * they leave in tables and files. Each test puts products into j_product through the fixture and
 * opens a page with a query or form; regular expressions then pull the ids out of the row links,
 * so that content and order can both be compared. Expected addresses hold GBK percent escapes, for
 * example %B1%CA for 笔.
 */
#include "shop_page_test.h"
#include "support/page_reading.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace lanteva {
namespace {

using test_support::TextPairs;

// The ids in the order a list wrote them, from its edit or delete links.
std::vector<std::string> ids_listed(const std::string& body, const std::string& link_start) {
  std::vector<std::string> ids;
  // link_start is regex text, so callers escape its dots and question marks. It must hold no group
  // of its own, since group 1 is taken as the id. Repeated links are kept, so a link written twice
  // in a row would double the counts.
  const std::regex id_link(link_start + "([0-9]+)");
  for (std::sregex_iterator m(body.begin(), body.end(), id_link), end; m != end; ++m) ids.push_back((*m)[1]);
  return ids;
}

class ProductListTest : public test_support::ShopPageTest {
 protected:
  test_support::PageResult list(const TextPairs& query, const TextPairs& form = {}) {
    return open("admin_product_list", query, form);
  }
  std::vector<std::string> listed(const TextPairs& query, const TextPairs& form = {}) {
    return ids_listed(list(query, form).body, "admin_product_edit\\.asp\\?id=");
  }
};

TEST_P(ProductListTest, FiltersSortsAndPagesTwentyAtATime) {
  std::vector<std::string> ids;
  for (int n = 1; n <= 21; ++n) {
    // One product more than a page holds, dated 1 to 21 January, so ids[n - 1] belongs to day n
    // and ids[20] is the newest. The first three share a category, and n = 2 alone has dlid 7.
    ids.push_back(std::to_string(add_product({{"product_name", "Pen " + std::to_string(n)}, {"buys", n % 5},
                                              {"sort_name", n <= 3 ? "文具" : "书籍"}, {"dlid", n == 2 ? "7" : "admin"},
                                              {"day", *DateTime::from_parts(2024, 1, n)}})));
  }
  // Dated after all the others, it would head page 1 and make the total 22 if the empty name did
  // not keep it out.
  add_product({{"product_name", ""}, {"day", *DateTime::from_parts(2025, 1, 1)}});  // never listed

  const auto first = list({});
  auto shown = ids_listed(first.body, "admin_product_edit\\.asp\\?id=");
  ASSERT_EQ(shown.size(), 20u);
  EXPECT_EQ(shown.front(), ids[20]);  // newest first
  EXPECT_NE(first.body.find("共<b>21</b> 个商品, 页次: <b><font color=red>1</font>/2</b>, 当前从第<font color=red>1</font>"
                            "个开始。 <a href=\"admin_product_list.asp?product_name=&amp;sort_name=&amp;csort_name=&amp;"
                            "page=2&amp;type=\">下一页</a> 直接到第"),
            std::string::npos);
  EXPECT_EQ(first.body.find("上一页"), std::string::npos);
  const auto second = list({{"page", "2"}});
  EXPECT_EQ(ids_listed(second.body, "admin_product_edit\\.asp\\?id="), std::vector<std::string>{ids[0]});
  EXPECT_NE(second.body.find("当前从第<font color=red>21</font>个开始。 <a href"), std::string::npos);
  EXPECT_NE(second.body.find(">上一页</a> 直接到第"), std::string::npos);
  EXPECT_EQ(listed({{"page", "9"}}), std::vector<std::string>{ids[0]});  // past the last: the last

  EXPECT_EQ(listed({{"sort_name", "文具"}}), (std::vector<std::string>{ids[2], ids[1], ids[0]}));
  EXPECT_EQ(listed({{"dlid", "7"}}), std::vector<std::string>{ids[1]});
  // These three have buys 3, 2 and 1, so the best seller comes first.
  EXPECT_EQ(listed({{"sort_name", "文具"}, {"type", "2"}}), (std::vector<std::string>{ids[2], ids[1], ids[0]}));
  EXPECT_EQ(listed({}, {{"product_name", "pen 1%"}}).size(), 11u);        // 1, 10..19: "%" keeps its meaning
  // Not trimmed: " 2" is in 2, 20 and 21, not in 12.
  EXPECT_EQ(listed({}, {{"product_name", " 2"}}), (std::vector<std::string>{ids[20], ids[19], ids[1]}));
  // The underscore stands for exactly one character, here the space, so Pen 12 does not match.
  EXPECT_EQ(listed({}, {{"product_name", "Pen_2"}}), (std::vector<std::string>{ids[20], ids[19], ids[1]}));

  const auto none = list({{"sort_name", "玩具"}});
  EXPECT_NE(none.body.find("目前本类还没有商品，请<a href=\"admin_addproduct.asp\">添加一个商品</a>"), std::string::npos);
  EXPECT_EQ(none.body.find("个商品, 页次"), std::string::npos);
}

TEST_P(ProductListTest, RowsLinkTheirFiltersEscapedAndTheMenuCarriesTheQueryValues) {
  add_category("文具");
  add_category("A&B");
  const auto id = add_product({{"product_name", "<b>笔</b>"}, {"sort_name", "A&B"}, {"csort_name", "尺"},
                               {"sheng", "上海"}, {"chenshi", "浦东"}, {"chqy", "x"}, {"dlid", "admin"}, {"stj", 1}});
  const std::string body = list({{"product_name", "笔"}, {"page", "1"}}).body;
  EXPECT_NE(body.find("<td>&lt;b&gt;笔&lt;/b&gt;</td>"), std::string::npos);
  // Inside a value the ampersand becomes %26, while the one between parameters is HTML-escaped
  // because the address sits in an attribute.
  EXPECT_NE(body.find("<a href=\"admin_product_list.asp?sort_name=A%26B&amp;csort_name=%B3%DF\" "
                      "title=\"查询 尺 分类下的商品\">尺</a>"),
            std::string::npos);
  EXPECT_NE(body.find("<a href=\"admin_product_list.asp?dlid=admin\" title=\"查询 admin 代理下的商品\">admin</a>"),
            std::string::npos);
  EXPECT_NE(body.find("<font color=red>荐</font> </td>"), std::string::npos);
  EXPECT_NE(body.find("href=\"admin_product_list.asp?del=true&amp;id=" + std::to_string(id) +
                      "&amp;page=1\" onClick=\"return confirm('删除商品将彻底删除与之有关的数据，将不可恢复!')\""),
            std::string::npos);
  EXPECT_NE(body.find("<option value=\"admin_product_list.asp?product_name=%B1%CA&amp;sort_name=&amp;csort_name=&amp;"
                      "type=2\">此类销售量排列</option>"),
            std::string::npos);
  EXPECT_LT(body.find(">文具</option>"), body.find(">A&amp;B</option>"));  // oldest first
}

TEST_P(ProductListTest, DeletesOneOrSeveralProductsThenRedirectsWithTheFiltersEncoded) {
  make_file("vemo/shop/pic/a.jpg");
  const auto a = add_product({{"product_name", "a"}, {"pic", "a.jpg"}});
  const auto b = add_product({{"product_name", "b"}});
  const auto c = add_product({{"product_name", "c"}});

  // Neither request may delete: del is compared with its case, so True is not true, and a blank id
  // names no product. Both fall through to the ordinary list.
  for (const TextPairs& kept : {TextPairs{{"del", "True"}, {"ID", std::to_string(a)}},
                                TextPairs{{"del", "true"}, {"ID", " "}}}) {
    const auto out = list(kept);
    EXPECT_EQ(out.redirect, "");
    EXPECT_NE(out.body.find("个商品, 页次"), std::string::npos);
  }
  // del is trimmed and the id list is split at commas, with x and the blank entry skipped, so a
  // and c go and b stays.
  const auto out = list({{"del", " true"}, {"ID", std::to_string(a) + ", x, ," + std::to_string(c)}, {"page", "3"},
                         {"sort_name", "文具&\r\nX"}});
  // The category goes back percent-encoded, its line break as %0D%0A; a raw one would end the
  // Location header early. The page is handed on as given.
  EXPECT_EQ(out.redirect, "admin_product_list.asp?page=3&sort_name=%CE%C4%BE%DF%26%0D%0AX&csort_name=");
  EXPECT_EQ(product_ids(), std::to_string(b));
  EXPECT_FALSE(exists("vemo/shop/pic/a.jpg"));
  EXPECT_EQ(list({{"del", "true"}, {"id", "abc"}}).redirect, "admin_product_list.asp?page=&sort_name=&csort_name=");
  EXPECT_EQ(product_ids(), std::to_string(b));
}

class ProductGalleryTest : public test_support::ShopPageTest {
 protected:
  test_support::PageResult gallery(const TextPairs& query, const TextPairs& form = {}) {
    return open("admin_product_pic", query, form);
  }
  // Cuts the pager out, from the footer's background attribute to the end of its table. If the
  // attribute is absent, find gives npos and substr throws std::out_of_range, which fails the
  // test.
  static std::string footer(const std::string& body) {
    const auto start = body.find("background=\"Image/forumHeaderBackground.gif\"");
    return body.substr(start, body.find("</table>", start) - start);
  }
  // Swaps the opening tag of a pager link for its page number in brackets, so the expected text
  // shows where it leads. Closing tags stay, and a link whose key holds anything but lower-case
  // letters is left whole.
  static std::string strip_links(const std::string& markup) {
    return std::regex_replace(markup, std::regex(R"(<a href="admin_product_pic\.asp\?page=([0-9]+)&amp;key=[a-z]*"( title="[^"]*")?>)"),
                              "[$1]");
  }
};

TEST_P(ProductGalleryTest, ShowsProductsWithPicturesTwentyFiveAPageWithThePagerOfGroupsOfTen) {
  add_product({{"product_name", "nopic"}});
  std::vector<std::int32_t> ids;
  for (int n = 1; n <= 26; ++n) ids.push_back(add_product({{"product_name", "商品名字很长" + std::to_string(n)}, {"pic", "p.jpg"}}));

  const auto first = gallery({});
  EXPECT_EQ(ids_listed(first.body, "delphoto&amp;id=").size(), 25u);
  EXPECT_EQ(ids_listed(first.body, "delphoto&amp;id=").front(), std::to_string(ids.back()));
  // 26 products at 25 a page make 2 pages; 99 is brought back to 2, where only the oldest product
  // is left.
  const auto second = gallery({{"page", "99"}});
  EXPECT_EQ(ids_listed(second.body, "delphoto&amp;id="), std::vector<std::string>{std::to_string(ids.front())});
  EXPECT_NE(second.body.find("</table></td><td width=\"20%\" valign=\"top\"></td><td width=\"20%\" valign=\"top\"></td>"
                             "<td width=\"20%\" valign=\"top\"></td><td width=\"20%\" valign=\"top\"></td></tr>"),
            std::string::npos);
  EXPECT_NE(second.body.find(">[商品名字很]</a>"), std::string::npos);
  EXPECT_EQ(strip_links(footer(second.body)),
            "background=\"Image/forumHeaderBackground.gif\" bgcolor=\"#F1F3F5\"><tr><td height=\"28\" align=\"center\">"
            "共 2 页 当前为第 2页</td><td align=\"center\">[1]首页</a>|[1]上一页</a>|&lt;&lt;&lt; [1]<b>1</b></a>  "
            "<b>2</b> &gt;&gt;&gt; 下一页|末页 </td></tr>");
  EXPECT_NE(first.body.find("admin_product_pic.asp?page=2&amp;key="), std::string::npos);

  // Brings the products with a picture to 275, exactly 11 full pages, so that page 11 opens the
  // second group of ten.
  for (int n = 27; n <= 25 * 11; ++n) add_product({{"product_name", "x"}, {"pic", "p.jpg"}});
  EXPECT_NE(strip_links(footer(gallery({{"page", "11"}}).body)).find(
            "共 11 页 当前为第 11页</td><td align=\"center\">[1]首页</a>|[10]上一页</a>|[10]<b>&lt;&lt;&lt;</b></a>  "
            "<b>11</b> &gt;&gt;&gt; 下一页|末页 </td></tr>"),
            std::string::npos);
  // Page 10 closes the first group, so the arrow, next and last all lead to 11.
  EXPECT_NE(strip_links(footer(gallery({{"page", "10"}}).body)).find("<b>10</b> [11]<b>&gt;&gt;&gt;</b></a> [11]下一页</a>|[11]末页</a> "),
            std::string::npos);
}

TEST_P(ProductGalleryTest, EmptyGalleryShowsItsRowAndAPlainPager) {
  add_product({{"product_name", "nopic"}, {"pic", ""}});
  const std::string body = gallery({{"page", "0"}}).body;
  EXPECT_NE(body.find("<tr><td>找不到任何图片 </td></tr>"), std::string::npos);
  EXPECT_NE(footer(body).find("共 0 页 当前为第 1页</td><td align=\"center\">首页| 上一页| &lt;&lt;&lt; &gt;&gt;&gt; 下一页|末页 </td>"),
            std::string::npos);
}

TEST_P(ProductGalleryTest, SearchesOneWhitelistedColumnAndDeletesThroughDelProduct) {
  make_file("vemo/shop/pic/a.jpg");
  const auto shanghai = add_product({{"product_name", "It's <b>"}, {"pic", "a.jpg"}, {"sheng", "上海市"}, {"dlid", "admin"}});
  const auto beijing = add_product({{"product_name", "b"}, {"pic", "b.jpg"}, {"sheng", "北京"}, {"dlid", "7"}});
  const auto ids = [&](const TextPairs& form) { return ids_listed(gallery({}, form).body, "delphoto&amp;id="); };
  EXPECT_EQ(ids({{"key", "sheng"}, {"keyname", " 上海 "}}), std::vector<std::string>{std::to_string(shanghai)});
  EXPECT_EQ(ids({{"key", "dlid"}, {"keyname", "7"}}), std::vector<std::string>{std::to_string(beijing)});
  // A key outside the accepted columns drops the whole filter instead of reaching the SQL: both
  // products appear although zzz matches neither.
  EXPECT_EQ(ids({{"key", "pic) OR (1=1"}, {"keyname", "zzz"}}).size(), 2u);
  EXPECT_EQ(ids({{"key", "sheng"}, {"keyname", "  "}}).size(), 2u);

  const std::string body = gallery({}).body;
  // Names are cut to five characters before they are escaped: It's plus a space is already five,
  // so the tag is gone and the apostrophe's entity stays whole.
  EXPECT_NE(body.find("<a href=\"dlzn.asp?id=admin\">[It&#39;s ]</a>"), std::string::npos);
  // The name sits in a script string within an HTML attribute. The browser decodes the attribute
  // before the script runs, so the apostrophe needs a backslash besides its entity, and angle
  // brackets are written as \x3C and \x3E.
  EXPECT_NE(body.find("onClick=\"return confirm('您确定要删除&lt;&lt; It\\&#39;s \\x3Cb\\x3E&gt;&gt;这件商品吗？')\""),
            std::string::npos);

  const auto deleted = gallery({{"action", "delphoto"}, {"id", " " + std::to_string(shanghai) + " "}, {"page", "1"}});
  EXPECT_EQ(ids_listed(deleted.body, "delphoto&amp;id="), std::vector<std::string>{std::to_string(beijing)});
  EXPECT_FALSE(exists("vemo/shop/pic/a.jpg"));
}

// GoogleTest runs a TEST_P only for suites that are instantiated, so a new fixture needs its own
// line here.
LANTEVA_ON_BOTH_ENGINES(ProductListTest);
LANTEVA_ON_BOTH_ENGINES(ProductGalleryTest);

}  // namespace
}  // namespace lanteva
