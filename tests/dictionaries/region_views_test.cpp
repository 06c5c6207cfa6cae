// The city, district and school views: the province and city that travel
// in their menus, forms and links, and the lists those choices narrow.
#include "dictionary_page.h"

#include "platform/gbk.h"

#include <gtest/gtest.h>

namespace lanteva::test_support {
namespace {

// An empty subclass is enough: GoogleTest needs a fixture name of its own to run these province
// tests once for each engine.
class RegionViewsTest : public DictionaryPageTest {};

// Links carry the percent-encoded GBK bytes of a name, while table cells, menu texts and hidden
// fields carry the name itself, so the tests need both forms.
const std::string jiangsu = percent_encode_gbk("江苏");
const std::string suzhou = percent_encode_gbk("苏州");

TEST_P(RegionViewsTest, TheChosenProvinceNarrowsTheCityListAndTravelsInEveryLink) {
  store("j_sheng, j_fdian", {{"江苏", "苏州"}, {"浙江", "杭州"}, {"江苏", "无锡"}});

  const PageResult all = open({{"action", "ctiy"}});
  // The last stored city heads the list: rows come back in the reverse of the order they were
  // stored.
  EXPECT_EQ(list_rows(all.body), (std::vector<Cells>{{"江苏", "无锡", "删除城市"},
                                                     {"浙江", "杭州", "删除城市"},
                                                     {"江苏", "苏州", "删除城市"}}));
  EXPECT_NE(all.body.find("<input name=\"shengf\" type=\"hidden\" value=\"\">"), std::string::npos);
  EXPECT_EQ(all.body.find(" selected>"), std::string::npos);
  // The empty "sheng=" stays in the link even with no province chosen, so the delete links keep
  // one shape.
  EXPECT_TRUE(links_containing(all.body, "dele=del").front().starts_with(
      "admin_ctiy.asp?action=ctiy&amp;sheng=&amp;dele=del"));

  const PageResult chosen = open({{"action", "ctiy"}, {"sheng", "江苏"}});
  EXPECT_EQ(list_rows(chosen.body), (std::vector<Cells>{{"江苏", "无锡", "删除城市"}, {"江苏", "苏州", "删除城市"}}));
  // One unbroken run of text pins the order of the options and shows that only the chosen province
  // is marked. The first option leaves "sheng" out, so picking it leads back to the whole list.
  EXPECT_NE(chosen.body.find("<option value=\"admin_ctiy.asp?action=ctiy\">==省份==</option>\n"
                             "<option value=\"admin_ctiy.asp?action=ctiy&amp;sheng=" +
                             percent_encode_gbk("上海") + "\">上海</option>\n"
                             "<option value=\"admin_ctiy.asp?action=ctiy&amp;sheng=" +
                             jiangsu + "\" selected>江苏</option>"),
            std::string::npos);
  EXPECT_NE(chosen.body.find("<input name=\"shengf\" type=\"hidden\" value=\"江苏\">"), std::string::npos);
  // Only the start of each link is compared, since the id after "add_id=" differs from row to row.
  for (const std::string& link : links_containing(chosen.body, "dele=del")) {
    EXPECT_TRUE(link.starts_with("admin_ctiy.asp?action=ctiy&amp;sheng=" + jiangsu + "&amp;dele=del&amp;add_id="));
  }
  // The footer counts the narrowed list, 2 of the 3 stored cities.
  EXPECT_NE(footer_of(chosen.body).find("记录总数:2 每页20条"), std::string::npos);
}

TEST_P(RegionViewsTest, AProvinceOutsideTheListIsTakenAsTypedAndWrittenSafely) {
  // The markup characters would alter the page if written as they are, and the "&" would end the
  // value early in a link.
  const std::string typed = "<b>\"x&y";
  store("j_sheng, j_fdian", {{typed, "某城"}, {"江苏", "苏州"}});

  const PageResult out = open({{"action", "ctiy"}, {"sheng", typed}, {"page", "1"}});
  EXPECT_EQ(out.body.find("<b>"), std::string::npos);
  // The row is found by the raw text but shown escaped, so the escaping belongs to the output and
  // not to the query.
  EXPECT_EQ(list_rows(out.body), (std::vector<Cells>{{"&lt;b&gt;&quot;x&amp;y", "某城", "删除城市"}}));
  EXPECT_NE(out.body.find("value=\"&lt;b&gt;&quot;x&amp;y\">"), std::string::npos);
  EXPECT_EQ(out.body.find(" selected>"), std::string::npos);
  // In the link the same text is percent-encoded: "&" becomes %26 and cannot be taken for the
  // separator before "dele".
  EXPECT_NE(links_containing(out.body, "dele=del").front().find("sheng=%3Cb%3E%22x%26y&amp;dele=del"),
            std::string::npos);

  // The hidden field posts it back unchanged, so an add stores it as typed.
  add({{"action", "ctiy"}}, {{"shengf", typed}, {"fdian", "新城"}});
  // Counting by the raw text gives 0 if the escaped form was stored instead.
  EXPECT_EQ(stored_rows("j_sheng = ? AND j_fdian = ?", {typed, "新城"}), 1);
}

// What differs between the district and the school view. Each test loops over both, so a rule
// checked for one is checked for the other.
struct CityEntryView {
  std::string action;
  std::string field;  // the add form's name field
  std::string column;
  std::string delete_text;
};

class CityEntryViewsTest : public DictionaryPageTest {
 protected:
  const std::vector<CityEntryView> views = {{"ctiyqy", "addr", "j_addr", "删除地区"},
                                             {"school", "school", "j_school", "删除学校"}};
};

TEST_P(CityEntryViewsTest, TheCityMenuListsTheProvincesCitiesAndTheCityNarrowsTheList) {
  // 苏州 is stored under two provinces on purpose: a menu that ignored the province would offer it
  // twice and 杭州 as well.
  store("j_sheng, j_fdian", {{"江苏", "苏州"}, {"浙江", "苏州"}, {"江苏", "无锡"}, {"浙江", "杭州"}});
  for (const CityEntryView& view : views) {
    SCOPED_TRACE(view.action);
    // These rows name a city but no province, and they add to the cities stored above. On the
    // second pass the first view's entries are still in the database, so the exact lists below
    // also show that a view leaves out rows of the other.
    store("j_chenshi, " + view.column, {{"苏州", "甲"}, {"无锡", "乙"}, {"杭州", "丙"}});
    const std::string& action = view.action;
    const std::string& d = view.delete_text;

    // A province alone fills the city menu but does not narrow the list.
    const PageResult province = open({{"action", action}, {"sheng", "江苏"}});
    EXPECT_EQ(list_rows(province.body),
              (std::vector<Cells>{{"杭州", "丙", d}, {"无锡", "乙", d}, {"苏州", "甲", d}}));
    // The text stops before the closing ">" so that a caller can append either ">" or "
    // selected>".
    const auto city_option = [&](const std::string& city) {
      return "<option value=\"admin_ctiy.asp?action=" + action + "&amp;cty=" + percent_encode_gbk(city) +
             "&amp;sheng=" + jiangsu + "\"";
    };
    // Ending the expected text at "</select>" rules out further options after the province's two
    // cities.
    const std::string menu_start = "<option value=\"\" selected>==城市==</option>\n" + city_option("无锡") +
                                   ">无锡</option>\n" + city_option("苏州") + ">苏州</option>\n</select>";
    EXPECT_NE(province.body.find(menu_start), std::string::npos);
    // 杭州 may still stand in the list, which is not narrowed, so only its menu option is looked
    // for.
    EXPECT_EQ(province.body.find("杭州</option>"), std::string::npos);
    // With no city chosen the delete links carry an empty "cty" and lead back here.
    for (const std::string& link : links_containing(province.body, "dele=del")) {
      EXPECT_TRUE(link.starts_with("admin_ctiy.asp?action=" + action + "&amp;sheng=" + jiangsu +
                                   "&amp;cty=&amp;dele=del&amp;add_id="));
    }

    // A city given without a province: an empty city menu, that city's
    // entries, and an add under it.
    const PageResult city = open({{"action", action}, {"cty", "苏州"}});
    EXPECT_EQ(list_rows(city.body), (std::vector<Cells>{{"苏州", "甲", d}}));
    EXPECT_NE(city.body.find("==城市==</option>\n</select>"), std::string::npos);
    EXPECT_NE(city.body.find("<input name=\"chenshi\" type=\"hidden\" value=\"苏州\">"), std::string::npos);

    // The address holds the province but no city. The city reaches the page through the posted
    // "chenshi" field alone, and the answer must still narrow to it and mark it in the menu.
    const PageResult added = add({{"action", action}, {"sheng", "江苏"}},
                                 {{view.field, "丁"}, {"chenshi", "苏州"}});
    EXPECT_EQ(list_rows(added.body), (std::vector<Cells>{{"苏州", "丁", d}, {"苏州", "甲", d}}));
    // The same province and city stay chosen after the add.
    EXPECT_NE(added.body.find("action=\"admin_ctiy.asp?action=" + action + "&amp;sheng=" + jiangsu + "\""),
              std::string::npos);
    EXPECT_NE(added.body.find(city_option("苏州") + " selected>苏州</option>"), std::string::npos);
    for (const std::string& link : links_containing(added.body, "dele=del")) {
      EXPECT_TRUE(link.starts_with("admin_ctiy.asp?action=" + action + "&amp;sheng=" + jiangsu +
                                   "&amp;cty=" + suzhou + "&amp;dele=del&amp;add_id="));
    }
  }
}

TEST_P(CityEntryViewsTest, FooterLinksKeepTheViewProvinceAndCity) {
  // One row more than the 20 of a page, which leaves a single row for page 2.
  std::vector<std::vector<std::string>> rows(21, {"苏州", "x"});
  for (const CityEntryView& view : views) {
    SCOPED_TRACE(view.action);
    store("j_chenshi, " + view.column, rows);
    const PageResult out = open({{"action", view.action}, {"sheng", "江苏"}, {"cty", "苏州"}});
    EXPECT_EQ(list_rows(out.body).size(), 20u);
    // Footer links start with the page number and put the province before the action, unlike the
    // delete links, which start with the action.
    const std::string page2 = "admin_ctiy.asp?page=2&amp;sheng=" + jiangsu + "&amp;action=" + view.action +
                              "&amp;cty=" + suzhou;
    // The page number, next and last all lead to page 2.
    EXPECT_EQ(links_containing(footer_of(out.body), "page=2"),
              (std::vector<std::string>{page2, page2, page2}));

    // The request repeats the parameters of the footer link, so following that link is shown to
    // reach the one remaining row of the same view and city.
    PageRequest next;
    next.query = {{"page", "2"}, {"sheng", "江苏"}, {"action", view.action}, {"cty", "苏州"}};
    EXPECT_EQ(list_rows(run_page("admin_city", next).body).size(), 1u);
  }
}

// A TEST_P body runs only through an instantiation of its own fixture, hence one line for each
// class.
LANTEVA_ON_BOTH_ENGINES(RegionViewsTest);
LANTEVA_ON_BOTH_ENGINES(CityEntryViewsTest);

}  // namespace
}  // namespace lanteva::test_support
