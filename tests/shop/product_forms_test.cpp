/*
 * Works through the three staff pages for categories and products: admin_shopfl for the two-level
 * category tree, admin_addproduct for new products and admin_product_edit for stored ones. The
 * product pages share one session per test. The sor chosen in a query is kept there and becomes
 * the category that a later save stores, and pic holds the picture name that a newly added product
 * takes. Other tests follow text from the row into the form and back, where an unchanged form must
 * store the same text again.
 */
#include "shop/product_form.h"

#include "shop_page_test.h"
#include "support/page_reading.h"

#include <gtest/gtest.h>

#include <string>

namespace lanteva {
namespace {

using test_support::TextPairs;

// This is the whole body of a refused addition; the category page itself does not follow it.
constexpr const char* category_taken =
    "\r\n<SCRIPT language=JavaScript>alert('对不起，此分类名不唯一, 请核实！');javascript:history.go(-1)</SCRIPT>";

class CategoriesPageTest : public test_support::ShopPageTest {
 protected:
  test_support::PageResult shopfl(const TextPairs& query, const TextPairs& form = {}) {
    return open("admin_shopfl", query, form);
  }
  // Every row as "sort_name/csort_name/sort", oldest first.
  std::string rows() const {
    // A first-level row has its name in sort_name and reads "文具//". A second-level row has its
    // name in csort_name and its parent in sort, and reads "/铅笔/文具".
    std::string all;
    for (auto row = db().query("SELECT sort_name, csort_name, \"sort\" FROM j_psort ORDER BY id"); !row.eof();
         row.move_next()) {
      all += text_of(row["sort_name"]) + "/" + text_of(row["csort_name"]) + "/" + text_of(row["sort"]) + " ";
    }
    return all;
  }
};

TEST_P(CategoriesPageTest, AddsBothLevelsWithTheirUniquenessRulesAndShowsTheTreeNewestFirst) {
  struct Add {
    TextPairs form;
    bool refused;
  };
  // The order matters, since each addition is judged against the rows that the earlier ones left.
  const Add adds[] = {
      {{{"sort_name", " 文具 "}}, false},
      {{{"sort_name", "书籍"}}, false},
      {{{"sor", "文具"}, {"csort_name", "铅笔"}}, false},
      {{{"sort_name", "文具"}}, true},                          // taken after trimming
      {{{"sor", "书籍"}, {"csort_name", " 铅笔"}}, true},        // second-level names are unique everywhere
      {{{"sort_name", "铅笔"}}, false},                         // no test across the levels
      {{{"sor", "书籍"}, {"csort_name", "书籍"}}, false},
      {{{"sort_name", "  "}}, false},                           // nothing to add
      {{{"sor", ""}, {"csort_name", "尺子"}}, false},
      {{{"sort_name", "玩具"}, {"sor", "书籍"}, {"csort_name", "积木"}}, false},  // the first level wins
  };
  for (const Add& add : adds) {
    const auto out = shopfl({{"add", "yes"}}, add.form);
    if (add.refused) {
      EXPECT_EQ(out.body, category_taken);
    } else {
      EXPECT_NE(out.body.find("商 品 分 类"), std::string::npos);
    }
  }
  EXPECT_EQ(rows(), "文具// 书籍// /铅笔/文具 铅笔// /书籍/书籍 玩具// ");
  // The value of add is compared with its case, so "Yes" only shows the page and the rows stay the
  // same.
  EXPECT_EQ(shopfl({{"add", "Yes"}}, {{"sort_name", "新"}}).body.find("alert"), std::string::npos);
  EXPECT_EQ(rows(), "文具// 书籍// /铅笔/文具 铅笔// /书籍/书籍 玩具// ");

  const std::string body = shopfl({}).body;
  // A text that is missing gives npos, the largest position, so it fails when it stands on the
  // left of a comparison.
  const auto at = [&](const char* text) { return body.find(text); };
  EXPECT_LT(at("<option value=\"玩具\">"), at("<option value=\"铅笔\">"));
  EXPECT_LT(at("<option value=\"书籍\">"), at("<option value=\"文具\">"));
  // A first-level line, then its children at once.
  EXPECT_LT(at("11.gif\" width=\"15\" height=\"15\">书籍"), at("-.gif\" width=\"15\" height=\"15\">书籍"));
  // 书籍 exists on both levels by now, and only the image in front tells them apart: 11.gif marks a
  // first-level line and -.gif a child.
  EXPECT_LT(at("-.gif\" width=\"15\" height=\"15\">书籍"), at("11.gif\" width=\"15\" height=\"15\">文具"));
  EXPECT_LT(at("11.gif\" width=\"15\" height=\"15\">文具"), at("-.gif\" width=\"15\" height=\"15\">铅笔"));
}

TEST_P(CategoriesPageTest, DeletesAFirstLevelCategoryWithItsChildrenAndASecondLevelOneAlone) {
  // The space, ampersand and hash in this name would break a link that did not encode them.
  add_category("A&B #1");
  add_category("文具");
  const auto child = add_category("", "铅笔", "A&B #1");
  add_category("", "尺子", "A&B #1");
  add_category("", "橡皮", "文具");
  add_product({{"product_name", "笔"}, {"sort_name", "A&B #1"}, {"csort_name", "铅笔"}});

  const std::string body = shopfl({}).body;
  const auto by_name = test_support::links_containing(body, "name=");
  ASSERT_EQ(by_name.size(), 2u);
  // The list is newest first, so the older category is at index 1. In its link the space becomes
  // +, & becomes %26 and # becomes %23, while &amp; is the separator between parameters as HTML
  // writes it.
  EXPECT_EQ(by_name[1], "admin_shopfl.asp?name=A%26B+%231&amp;del=yes");
  EXPECT_NE(body.find("onClick=\"return confirm('您确定删除吗?此操作将不能恢复！包括二级分类。')\""), std::string::npos);
  EXPECT_NE(body.find("admin_shopfl.asp?id=" + std::to_string(child) + "&amp;del=yes\" onClick=\"return "
                      "confirm('您确定删除吗?此操作将不能恢复!')\""),
            std::string::npos);

  shopfl({{"id", std::to_string(child)}, {"del", "yes"}});
  EXPECT_EQ(rows(), "A&B #1// 文具// /尺子/A&B #1 /橡皮/文具 ");
  // Deleting by name takes the category and the rows whose sort holds that name, here 尺子. The
  // children of 文具 stay.
  shopfl({{"name", "A&B #1"}, {"del", "yes"}});
  EXPECT_EQ(rows(), "文具// /橡皮/文具 ");
  // The id must read as a number. Pasted into the statement as text, this one would match every
  // row.
  shopfl({{"id", "1 OR 1=1"}, {"del", "yes"}});
  shopfl({{"name", "文具"}, {"del", "no"}});
  EXPECT_EQ(rows(), "文具// /橡皮/文具 ");
  EXPECT_EQ(product_ids().empty(), false);  // products keep their category names
}

class ProductEntryTest : public test_support::ShopPageTest {
 protected:
  test_support::PageResult entry(const TextPairs& query, const TextPairs& form = {}) {
    return open("admin_addproduct", query, form, session);
  }
  // The column name is joined into the statement because a placeholder can only stand for a value.
  // A reserved word such as day must therefore come with its own quotes.
  std::string column(const char* name, std::int32_t product) const {
    return text_of(db().scalar(std::string("SELECT ") + name + " FROM j_product WHERE id = ?", {Variant(product)}));
  }
  // Takes the highest id as the newest product, and 0 when there is no usable number.
  std::int32_t last_product() const { return TryCLng(db().scalar("SELECT MAX(id) FROM j_product")).value_or(0); }

  // Lives across the calls of one test, so what one request stores is there for the next.
  // ProductEditTest inherits it.
  std::shared_ptr<host::SessionState> session = test_support::make_test_session();
};

TEST_P(ProductEntryTest, AFormSavedAsItOpensStoresTheDefaultsTheSessionCategoryAndPicture) {
  add_category("文具");
  add_category("", "铅笔", "文具");
  // This call only picks the category. The add below posts no sor, so 文具 in the saved row can come
  // only from the session.
  entry({{"sor", "文具"}});
  session->set("pic", Variant("p1.jpg"));
  const auto out = entry({{"action", "add"}},
                         {{"product_name", " 铅笔盒 "}, {"csort_name", "铅笔"}, {"etj", "1"}, {"sprice", "1"},
                          {"price", " 1 "}, {"vprice", "1"}, {"cprice", "1"}, {"info", ""}, {"company", "不详"},
                          {"brand", "不详"}});
  EXPECT_EQ(out.body.find("<SCRIPT language=JavaScript>alert"), std::string::npos);
  const auto product = last_product();
  // Only etj was posted, so the other flags become 0, as with unticked boxes. The empty info and
  // the absent cinfo and bzhuang get default texts, while the absent dgsm stays empty.
  const std::pair<const char*, const char*> expected[] = {
      {"product_name", "铅笔盒"}, {"etj", "1"}, {"stj", "0"}, {"ytj", "0"}, {"cx", "0"}, {"price", "1"},
      {"sprice", "1"}, {"info", "此商品暂无介绍"}, {"cinfo", "暂无介绍"}, {"bzhuang", "暂无介绍"}, {"dgsm", ""},
      {"company", "不详"}, {"pic", "p1.jpg"}, {"sort_name", "文具"}, {"csort_name", "铅笔"}, {"sheng", "admin"},
      {"chenshi", "admin"}, {"chqy", "admin"}, {"dlid", "admin"}, {"buys", "0"}};
  for (const auto& [name, value] : expected) EXPECT_EQ(column(name, product), value) << name;
  EXPECT_FALSE(column("\"day\"", product).empty());
  // The picture name is cleared once used, so the next product does not take the same picture.
  EXPECT_EQ(text_of(session->get("pic")), "");
  // The chosen category stays marked on a later call without "sor".
  const std::string body = entry({}).body;
  // %CE%C4%BE%DF is 文具 in GBK, percent-encoded.
  EXPECT_NE(body.find("<option value=\"admin_addproduct.asp?sor=%CE%C4%BE%DF\" selected>文具</option>"), std::string::npos);
  EXPECT_NE(body.find("<option value=\"铅笔\">铅笔</option>"), std::string::npos);
  EXPECT_NE(body.find("alert(\"请选择商品分类.\")"), std::string::npos);
}

TEST_P(ProductEntryTest, FlagsAreOneOnlyWhenTheValueReadsAsTheNumberOne) {
  // The value is read as a number, not compared as text: "1.0", "01" and " 1" all equal one, while
  // "2" and "on" do not.
  const std::pair<const char*, const char*> cases[] = {{"1", "1"}, {" 1", "1"}, {"1.0", "1"}, {"01", "1"},
                                                        {"on", "0"}, {"2", "0"}, {"", "0"}};
  int n = 0;
  for (const auto& [sent, stored] : cases) {
    // Each product needs a new name. A repeated one would be refused, and last_product would then
    // return the row of the case before.
    entry({{"action", "add"}}, {{"product_name", "p" + std::to_string(++n)}, {"stj", sent}, {"cx", sent}});
    EXPECT_EQ(column("stj", last_product()), stored) << sent;
    EXPECT_EQ(column("cx", last_product()), stored) << sent;
  }
}

TEST_P(ProductEntryTest, ATakenOrBlankNameIsRefusedAndKeepsThePicture) {
  add_product({{"product_name", "铅笔盒"}});
  session->set("pic", Variant("p1.jpg"));
  // The name is trimmed before it is compared, so the added spaces do not make it a new one.
  const auto taken = entry({{"action", "add"}}, {{"product_name", " 铅笔盒  "}});
  EXPECT_TRUE(taken.ended_early);
  EXPECT_NE(taken.body.find("</script>\r\n<SCRIPT language=JavaScript>alert('对不起，您所添加的商品其商品名已经存在, "
                            "请核实！');javascript:history.go(-1)</SCRIPT>"),
            std::string::npos);
  EXPECT_EQ(taken.body.find("<form"), std::string::npos);
  const auto blank = entry({{"action", "add"}}, {{"product_name", "   "}});
  EXPECT_NE(blank.body.find("alert('请输入商品名.');javascript:history.go(-1)</SCRIPT>"), std::string::npos);
  EXPECT_EQ(product_ids(), "1");
  // A refusal keeps the picture, so the corrected form can still use it.
  EXPECT_EQ(text_of(session->get("pic")), "p1.jpg");
}

TEST(ProductDescription, OnlyAngleBracketsAndApostrophesChange) {
  // The ampersand is left alone, so entities already in the text pass through unchanged. The
  // apostrophe becomes a typographic one.
  EXPECT_EQ(shop::cleaned_description("<b>it's</b> & co"), "&lt;b&gt;it’s&lt;/b&gt; & co");
  // Only a truly empty description gets the default text; spaces count as content.
  EXPECT_EQ(shop::cleaned_description("   "), "   ");
  EXPECT_EQ(shop::cleaned_description(""), "此商品暂无介绍");
}

class ProductEditTest : public ProductEntryTest {
 protected:
  test_support::PageResult edit(const TextPairs& query, const TextPairs& form = {}) {
    return open("admin_product_edit", query, form, session);
  }
};

TEST_P(ProductEditTest, TheFormShowsTheStoredProductUnderItsOwnCategories) {
  add_category("文具");
  add_category("书籍");
  add_category("", "铅笔", "文具");
  add_category("", "尺子", "文具");
  const auto product = add_product({{"product_name", "\"大\" <盒>"}, {"sort_name", "文具"}, {"csort_name", "尺子"},
                                    {"cx", 1}, {"info", "&lt;b&gt;’"}, {"pic", ""}});
  const std::string id = std::to_string(product);
  const std::string body = edit({{"id", id}}).body;
  // The query named no category, so the form takes the product's own and puts it into the session,
  // ready for the save.
  EXPECT_EQ(text_of(session->get("sor")), "文具");
  EXPECT_NE(body.find("<option value=\"?id=" + id + "&amp;sor=%CE%C4%BE%DF\" selected>文具</option>"), std::string::npos);
  EXPECT_NE(body.find("<option value=\"尺子\" selected>尺子</option>"), std::string::npos);
  EXPECT_NE(body.find("<option value=\"铅笔\">铅笔</option>"), std::string::npos);
  EXPECT_NE(body.find("name=\"product_name\" type=\"text\" size=\"26\" value=\"&quot;大&quot; &lt;盒&gt;\">"),
            std::string::npos);
  EXPECT_NE(body.find("<input name=\"cx\" type=\"checkbox\" value=\"1\" checked>"), std::string::npos);
  // The description is written as stored, because it already holds entities. The product name
  // above is stored raw and is escaped here.
  EXPECT_NE(body.find("cols=\"40\">\r\n&lt;b&gt;’</textarea>"), std::string::npos);
  EXPECT_NE(body.find("../shop/pic/noimages.gif"), std::string::npos);
  EXPECT_NE(body.find("name=\"idd\" value=\"" + id + "\""), std::string::npos);

  // A sor in the query replaces the product's own category.
  edit({{"id", id}, {"sor", "书籍"}});
  EXPECT_EQ(text_of(session->get("sor")), "书籍");
}

TEST_P(ProductEditTest, StoredTextsShowAsTextAndAnUnchangedFormSavesThemBack) {
  add_category("文具");
  add_category("", "尺子", "文具");
  // info is stored with its brackets already turned into entities, dgsm as it was typed, so the
  // form must escape only the second.
  const std::string info = "\r\n甲&lt;b&gt;";
  const std::string dgsm = "\r\n</textarea><script>x()</script>";
  const auto product = add_product(
      {{"product_name", "盒"}, {"sort_name", "文具"}, {"csort_name", "尺子"}, {"info", info}, {"dgsm", dgsm}});
  const std::string body = edit({{"id", std::to_string(product)}}).body;
  // HTML drops the first line break after a textarea tag. The page writes one of its own for that,
  // so the break that begins the stored text survives.
  EXPECT_NE(body.find("<textarea name=\"info\" rows=\"6\" cols=\"40\">\r\n\r\n甲&lt;b&gt;</textarea>"),
            std::string::npos);
  EXPECT_NE(body.find("<textarea name=\"dgsm\" rows=\"3\" cols=\"60\">\r\n\r\n&lt;/textarea&gt;&lt;script&gt;x()"
                      "&lt;/script&gt;</textarea>"),
            std::string::npos);
  EXPECT_EQ(body.find("<script>x()"), std::string::npos);

  TextPairs form;
  // Builds the post from what the page would send. The result of sent_value is dereferenced, so
  // each of these fields must be present in the form.
  for (const char* name : {"idd", "product_name", "price", "sprice", "info", "dgsm", "cinfo", "bzhuang"}) {
    form.emplace_back(name, *test_support::sent_value(body, name));
  }
  form.emplace_back("csort_name", "尺子");
  edit({{"action", "modi"}}, form);
  // The browser sends <b> as characters, and cleaning turns it into the same entities again.
  EXPECT_EQ(column("info", product), info);
  EXPECT_EQ(column("dgsm", product), dgsm);
}

TEST_P(ProductEditTest, ASaveWritesTheFormsColumnsOnlyAndAnUnchangedDescriptionStaysUnchanged) {
  const auto product = add_product({{"product_name", "旧"}, {"pic", "a.jpg"}, {"dlid", "7"}, {"sheng", "上海"},
                                    {"buys", 5}, {"stj", 1}, {"info", "&lt;b&gt;x’"}, {"day", Now()}});
  const std::string day_before = column("\"day\"", product);
  // The product was seeded without a category, so 书籍 in the saved row comes from here.
  session->set("sor", Variant("书籍"));
  // What the browser sends back from the area: the entities as characters.
  const auto out = edit({{"action", "modi"}}, {{"idd", std::to_string(product)}, {"product_name", " 新 "},
                                               {"info", "<b>x’"}, {"csort_name", "尺子 "}, {"cinfo", ""}});
  // "</script>" and the line break are 11 characters, so this compares everything after the page's
  // opening script.
  EXPECT_EQ(out.body.substr(out.body.find("</script>\r\n") + 11),
            "<br><br><br><center><font size=-1>商品资料已经成功修改,本页2秒钟后返回.<br><br>谢谢您使用本系统</font>"
            "</center><meta http-equiv=refresh content=2;url=admin_product_list.asp>");
  // stj drops from 1 to 0 because the form did not post it. pic, dlid, sheng and buys keep their
  // seeded values, as the save does not write them.
  const std::pair<const char*, const char*> expected[] = {
      {"product_name", "新"}, {"info", "&lt;b&gt;x’"}, {"stj", "0"}, {"sort_name", "书籍"}, {"csort_name", "尺子"},
      {"cinfo", "暂无介绍"}, {"pic", "a.jpg"}, {"dlid", "7"}, {"sheng", "上海"}, {"buys", "5"}};
  for (const auto& [name, value] : expected) EXPECT_EQ(column(name, product), value) << name;
  EXPECT_EQ(column("\"day\"", product), day_before);

  // An unknown id gives an alert on saving and on opening alike, and the save adds no row in its
  // place.
  const auto missing = edit({{"action", "modi"}}, {{"idd", "999"}, {"product_name", "x"}});
  EXPECT_NE(missing.body.find("alert('对不起，此商品不存在！')"), std::string::npos);
  EXPECT_NE(edit({{"id", "999"}}).body.find("alert('对不起，此商品不存在！')"), std::string::npos);
  EXPECT_EQ(product_ids(), std::to_string(product));
}

LANTEVA_ON_BOTH_ENGINES(CategoriesPageTest);
LANTEVA_ON_BOTH_ENGINES(ProductEntryTest);
LANTEVA_ON_BOTH_ENGINES(ProductEditTest);

}  // namespace
}  // namespace lanteva
