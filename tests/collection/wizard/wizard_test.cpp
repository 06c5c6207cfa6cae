// The five-step item wizard: each step stores its form only when "change"
// is "yes", in add and edit mode, with the packed columns as a run reads
// them; the step links move without storing; the demonstration tries an
// item on a fixture site and stores nothing.
#include "../collection_page.h"

#include "platform/host/application.h"
#include "platform/vb_text.h"
#include "support/fixture_http_server.h"

#include <gtest/gtest.h>

namespace lanteva::test_support {
namespace {

// Adds what the wizard tests look at behind the page: the stored row of an item and its entry in
// the application cache. A step that stores must change the first and drop the second.
class Wizard : public CollectionPageTest {
 protected:
  // Queries afresh on each call, so a value read after a request is what that request left in the
  // table.
  db::RecordSet row(std::int32_t id) const {
    return db().query("SELECT * FROM J_NC_NewsItem WHERE ItemID = ?", {id});
  }
  std::string text(std::int32_t id, const char* column) const { return text_of(row(id)[column]); }
  long number(std::int32_t id, const char* column) const { return CLng(row(id)[column]); }
  // Plants a value under the item's cache name, and cached() tells whether it is still there. A
  // step that stores without dropping it would leave a run with the old settings.
  void cache(std::int32_t id) const { application_->set("mymorwen_newsitem" + std::to_string(id), Variant("kept")); }
  bool cached(std::int32_t id) const { return !application_->get("mymorwen_newsitem" + std::to_string(id)).is_empty(); }
};

bool has(const std::string& page, const std::string& part) { return page.find(part) != std::string::npos; }

// Macros and not functions, so that a failure is reported at the line of the test that used them.
#define EXPECT_HAS(page, part) EXPECT_TRUE(has(page, part)) << "missing: " << (part)
#define EXPECT_LACKS(page, part) EXPECT_FALSE(has(page, part)) << "present: " << (part)

// The form the first step posts, with values that need cleaning: blanks around the name and list
// address, a channel as "id|name" and letters in the hit count. The order of the pairs is part of
// the contract, since tests replace entries by index: 0 is the action, 6 the channel.
TextPairs settings_form(const std::string& item_id, const std::string& change) {
  return {{"action", "step2"}, {"ItemID", item_id}, {"change", change}, {"isEdit", item_id == "0" ? "add" : "edit"},
          {"ItemName", " 新闻站 "}, {"SiteUrl", "http://news.example/"}, {"ChannelID", "12|国内新闻"},
          {"ClassID", "8"}, {"Encoding", "UTF-8"}, {"IsDown", "0"}, {"IsNowTime", "1"}, {"AllHits", "abc"},
          {"RemoveCode0", "1"}, {"RemoveCode1", "1"}, {"RemoteListUrl", " http://news.example/list.html "},
          {"PaginalList", ""}, {"IsPagination", "1"}, {"startid", "3"}, {"lastid", "9"},
          {"ReplaceList", "旧|新$$$a|b"}};
}

TEST_P(Wizard, TheFirstStepOfANewItemShowsTheDefaults) {
  add_channel(12, "国内新闻");
  add_channel(8, "", "时事");
  // Makes entry 8 a child of channel 12. It then appears in the script array as name, parent and
  // id, and not in the class list, which offers only its prompt until a channel is chosen.
  db().execute("UPDATE j_lm SET lmid = '12' WHERE id = 8");
  // The request names item 7, but the form carries ItemID 0: adding ignores the id it is given.
  const std::string view = view_of(open({{"action", "add"}, {"ItemID", "7"}}).body);
  for (const std::string& part : std::vector<std::string>{
           "<form name=\"myyform\" method=\"post\" action=\"?\" onsubmit=\"return CheckForm()\">",
           "<input type=\"hidden\" name=\"action\" value=\"step2\"><input type=\"hidden\" name=\"ItemID\" value=\"0\">"
           "<input type=\"hidden\" name=\"change\" value=\"yes\"><input type=\"hidden\" name=\"isEdit\" value=\"add\">",
           "新的采集项目&nbsp;&nbsp;</td></tr>", "name=\"ItemName\" type=\"text\" size=\"40\" value=\"\"",
           "name=\"SiteUrl\" type=\"text\" size=\"40\" value=\"http://\"", "<option value=\"12|国内新闻\">国内新闻</option>",
           "<select name=\"ClassID\"><option value=\"0\">选择频道</option></select>", "value=\"GB2312\"",
           "name=\"IsDown\" value=\"1\" checked", "name=\"IsNowTime\" value=\"1\" checked",
           "name=\"AllHits\" type=\"text\" size=\"10\" value=\"0\"", "name=\"IsPagination\" value=\"0\" checked",
           "id=\"Pageinate1\" style=display:none", "id=\"Pageinate2\" style=display:none", "name=\"startid\" type=\"text\" size=\"6\" value=\"1\"",
           "name=\"lastid\" type=\"text\" size=\"6\" value=\"2\"", "ondblclick=\"ModifyReplace()\"></select>",
           "<input type=\"hidden\" name=\"ReplaceList\" value=\"\">", "value=\" 下一步 \"",
           "name=\"ShowCode\" value=\"1\" checked>显示源码", "subcat[0] = new Array(\"时事\",\"12\",\"8\");", "onecount=1;"}) {
    EXPECT_HAS(view, part);
  }
  // No removal flag is preset for a new item.
  EXPECT_LACKS(view, "checked>SCRIPT");
  // The step links belong to edit mode, so the add form has none.
  EXPECT_LACKS(view, "第二步");
}

TEST_P(Wizard, TheFirstStepOfAnItemShowsItsRowWithTheStepLinks) {
  add_channel(12, "国内新闻");
  add_channel(8, "", "时<事>");
  // The quote in the name and the angle brackets in the class name above must come out as
  // entities, or they would break the attribute and the option around them.
  const std::int32_t id = add_item("甲\"站", 12, 8);
  // IsNowTime 3 matches no button value and still checks the one for 1. The rules are split at
  // $$$, and only pieces with a bar become options: "a|b" and "c|&d" do, "x" and the empty end do
  // not.
  db().execute("UPDATE J_NC_NewsItem SET IsDown = 0, IsNowTime = 3, IsPagination = 1, PaginalList = 'p{$pageid}.html', "
               "strReplace = 'a|b$$$x$$$c|&d$$$' WHERE ItemID = ?", {id});
  const std::string n = std::to_string(id);
  const std::string view = view_of(open({{"action", "edit"}, {"ItemID", n}}).body);
  for (const std::string& part : std::vector<std::string>{
           "<input type=\"hidden\" name=\"ItemID\" value=\"" + n + "\">", std::string("name=\"isEdit\" value=\"edit\""),
           "编辑采集项目&nbsp;&nbsp;<a href='?action=edit&amp;showcode=1&amp;ItemID=" + n + "'> 第一步</a>|"
           "<a href='?action=step2&amp;showcode=1&amp;isEdit=edit&amp;ItemID=" + n + "'>第二步</a>|"
           "<a href='?action=step3&amp;showcode=1&amp;isEdit=edit&amp;ItemID=" + n + "'>第三步</a>|"
           "<a href='?action=step4&amp;showcode=1&amp;isEdit=edit&amp;ItemID=" + n + "'>第四步</a>|"
           "<a href='?action=step5&amp;showcode=1&amp;isEdit=edit&amp;ItemID=" + n + "'>第五步</a></td></tr>",
           std::string("value=\"甲&quot;站\""), std::string("<option value=\"12|国内新闻\"  selected>"),
           std::string("<select name=\"ClassID\"><option value=\"8\">时&lt;事&gt;</option></select>"),
           std::string("name=\"IsDown\" value=\"0\" checked"), std::string("name=\"IsNowTime\" value=\"1\" checked"),
           std::string("name=\"RemoveCode0\" value=\"1\" checked>SCRIPT"),
           std::string("name=\"RemoveCode1\" value=\"1\" checked>IFARME"),
           std::string("name=\"RemoveCode2\" value=\"1\">OBJECT"), std::string("id=\"Pageinate1\"><td"),
           std::string("value=\"p{$pageid}.html\""),
           std::string("<option value=\"a|b\">a|b</option><option value=\"c|&amp;d\">c|&amp;d</option></select>")}) {
    EXPECT_HAS(view, part);
  }
  // The piece without a bar is left out of the list.
  EXPECT_LACKS(view, ">x</option>");

  // This message ends in an ASCII exclamation mark, while the one for a failed store in the later
  // steps has a full-width one.
  EXPECT_EQ(view_of(open({{"action", "edit"}, {"ItemID", "999"}}).body), "错误的系统参数!");
}

// A step's action stores the form of the page before it and then shows its own page. So step2
// saves the settings typed on the first page, and id 0 makes it insert a row.
TEST_P(Wizard, TheSecondStepCreatesANewItemOnlyWhenAskedToStore) {
  FixedClock clock(at(2024, 5, 6, 7, 8, 9));
  // The word is compared with its case, so "Yes" is refused. Blanks around it are trimmed, as the
  // accepted " yes " below shows.
  for (const char* refused : {"Yes", ""}) {
    open({}, settings_form("0", refused));
    EXPECT_EQ(items(), 0) << refused;
  }
  const std::string view = view_of(open({}, settings_form("0", " yes ")).body);
  ASSERT_EQ(items(), 1);
  const std::int32_t id = CLng(db().scalar("SELECT MAX(ItemID) FROM J_NC_NewsItem"));
  EXPECT_EQ(text(id, "ItemName"), "新闻站");
  // Of "12|国内新闻" only the number before the bar is stored.
  EXPECT_EQ(number(id, "ChannelID"), 12);
  EXPECT_EQ(number(id, "ClassID"), 8);
  EXPECT_EQ(text(id, "Encoding"), "UTF-8");
  EXPECT_EQ(number(id, "IsDown"), 0);
  // "abc" is no number and is stored as 0, as is the path form, which was not posted at all.
  EXPECT_EQ(number(id, "AllHits"), 0);
  EXPECT_EQ(number(id, "PathForm"), 0);
  // Eleven flags, each followed by a bar. The two posted boxes give 1, the others 0.
  EXPECT_EQ(text(id, "RemoveCode"), "1|1|0|0|0|0|0|0|0|0|0|");
  EXPECT_EQ(text(id, "RemoteListUrl"), "http://news.example/list.html");
  EXPECT_EQ(number(id, "IsPagination"), 1);
  EXPECT_EQ(number(id, "startid"), 3);
  EXPECT_EQ(number(id, "lastid"), 9);
  EXPECT_EQ(text(id, "strReplace"), "旧|新$$$a|b");
  // Month, day and hour have no leading zero, minutes and seconds have one.
  EXPECT_EQ(text(id, "lastime"), "2024-5-6 7:08:09");
  // The marker columns are filled with pieces of 0 at creation, so the later steps find something
  // to split before anything was entered there.
  EXPECT_EQ(text(id, "FindListCode"), "0$$$0$$$0$$$0$$$0$$$0$$$0$$$0$$$0$$$0$$$0$$$0$$$0$$$0$$$0");
  EXPECT_EQ(Split(text(id, "FindInfoCode"), "$$$").size(), 39u);
  EXPECT_EQ(number(id, "IsNextPage"), 0);
  EXPECT_EQ(text(id, "NamedDemourl"), "");

  // No fetch without "showcode"; the form carries the new id.
  EXPECT_HAS(view, "<form name=\"myform\" method=\"post\" action=\"?\" onsubmit=\"return CheckStep2();\">");
  EXPECT_HAS(view, "name=\"action\" value=\"step3\"><input type=\"hidden\" name=\"ItemID\" value=\"" +
                       std::to_string(id) + "\">");
  EXPECT_HAS(view, "<iframe src=\"http://news.example/list.html\" name=\"myurl\"");
  EXPECT_LACKS(view, "name=\"content\"");
  // The stored 0 shows as an empty box. HTML drops one line break right after an opening textarea
  // tag, so the one written here keeps a marker that itself starts with a line break intact.
  EXPECT_HAS(view, "<textarea name=\"FindListCode0\" rows=\"5\" cols=\"70\">\r\n</textarea> <input type=\"button\" "
                   "value=\"检测唯一代码\" onclick=\"jc(1)\">");
  EXPECT_HAS(view, "name=\"findlistcode4\" value=\"0\" checked");
  // In this one-line field, unlike in the boxes, the 0 is shown as it stands.
  EXPECT_HAS(view, "name=\"findlistcode5\" type=\"text\" size=\"60\" value=\"0\"");

  // Without a save and without an id: the newest item.
  const std::int32_t newer = add_item("乙");
  EXPECT_HAS(view_of(open({{"action", "step2"}}).body), "name=\"ItemID\" value=\"" + std::to_string(newer) + "\"");
}

TEST_P(Wizard, TheSecondStepRewritesAnItemAndDropsItsCacheEntry) {
  const std::int32_t id = add_item("甲");
  cache(id);
  TextPairs form = settings_form(std::to_string(id), "yes");
  form.push_back({"PathForm", "5"});
  // Entry 6 is the channel of settings_form. An empty choice is stored as channel 0.
  form[6] = {"ChannelID", ""};
  open({}, form);
  EXPECT_EQ(text(id, "ItemName"), "新闻站");
  EXPECT_EQ(number(id, "ChannelID"), 0);
  EXPECT_EQ(number(id, "PathForm"), 5);
  EXPECT_EQ(text(id, "FindListCode"), "0$$$0");  // markers are not this step's
  EXPECT_FALSE(cached(id));
  EXPECT_EQ(items(), 1);

  // Storing to an id without a row gives the message and must not fall back to inserting one,
  // which the count below confirms.
  EXPECT_EQ(view_of(open({}, settings_form("999", "yes")).body), "错误的系统参数！");
  EXPECT_EQ(items(), 1);
}

TEST_P(Wizard, TheThirdStepStoresTheListMarkersAsPosted) {
  const std::int32_t id = add_item("甲");
  const std::string n = std::to_string(id);
  cache(id);
  // The field names differ in letter case on purpose, because the page has to find them whatever
  // their case.
  const TextPairs markers = {{"action", "step3"}, {"ItemID", n}, {"isEdit", "add"}, {"FindListCode0", " <ul>\r\n"},
                             {"findlistcode1", "</ul>"}, {"FindListCode2", "&nbsp;<a href=\""}, {"FindListCode3", ""},
                             {"findlistcode4", "0"}};
  TextPairs refused = markers;
  // Upper case is refused too, and a refused step must leave both the row and the cache entry
  // alone.
  refused.push_back({"change", "YES"});
  open({}, refused);
  EXPECT_EQ(text(id, "FindListCode"), "0$$$0");
  EXPECT_TRUE(cached(id));

  TextPairs stored = markers;
  stored.push_back({"change", "yes"});
  const std::string view = view_of(open({}, stored).body);
  // Six pieces, each followed by $$$. The list markers keep their outer blanks and line breaks,
  // since they must match the page text exactly. The empty fourth piece and the last one, which
  // was not posted, leave nothing between their separators.
  EXPECT_EQ(text(id, "FindListCode"), " <ul>\r\n$$$</ul>$$$&nbsp;<a href=\"$$$$$$0$$$$$$");
  EXPECT_FALSE(cached(id));
  EXPECT_HAS(view, "onsubmit=\"return CheckStep3();\">\r\n<input type=\"hidden\" name=\"action\" value=\"step4\">"
                   "<input type=\"hidden\" name=\"ItemID\" value=\"" + n + "\"><input type=\"hidden\" name=\"change\" "
                   "value=\"yes\"><input type=\"hidden\" name=\"isEdit\" value=\"add\">");
  // Without "showcode" the page only shows the form, so storing markers does not depend on the
  // remote site answering.
  EXPECT_LACKS(view, "<iframe");  // no "showcode": nothing is tried

  EXPECT_EQ(view_of(open({}, {{"action", "step3"}, {"ItemID", "999"}, {"change", "yes"}}).body), "错误的系统参数！");
}

TEST_P(Wizard, TheThirdStepShowsTheStoredArticleMarkers) {
  const std::int32_t id = add_item("甲");
  // The pieces count from 0, so "a" is number 12 and "b" number 13. The second marker is itself a
  // closing textarea tag, which would end its box early if it were not escaped.
  db().execute("UPDATE J_NC_NewsItem SET FindInfoCode = ?, IsNextPage = 1, NamedDemourl = ? WHERE ItemID = ?",
               {"<h1>&nbsp;$$$</textarea>$$$0$$$0$$$0$$$0$$$0$$$0$$$0$$$0$$$0$$$0$$$a$$$b$$$", " 'http://x/\"1\" ", id});
  const std::string view = view_of(open({{"action", "step3"}, {"ItemID", std::to_string(id)}}).body);
  // The entity in the first marker shows as &amp;nbsp; so that the browser posts the same six
  // characters back. Pieces of 0 give empty boxes, and the demonstration address loses its quotes
  // and blanks. Row 14 is visible because IsNextPage is 1.
  for (const std::string& part : std::vector<std::string>{
           "<tr id=\"InfoCode4\"><td width=\"21%\" align=\"right\"><b>获取标题开始代码：</b></td><td width=\"79%\">"
           "<textarea name=\"FindInfoCode0\" rows=\"5\" cols=\"70\">\r\n&lt;h1&gt;&amp;nbsp;</textarea> <input type=\"button\" "
           "value=\"检测唯一代码\" onclick=\"jc(3)\">",
           "<textarea name=\"FindInfoCode1\" rows=\"5\" cols=\"70\">\r\n&lt;/textarea&gt;</textarea>",
           "<textarea name=\"FindInfoCode2\" rows=\"5\" cols=\"70\">\r\n</textarea>",
           "<tr id=\"InfoCode8\" style=\"display:none\">", "<tr id=\"InfoCode14\"><td",
           "<textarea name=\"FindInfoCode12\" rows=\"5\" cols=\"85\">\r\na</textarea></td>",
           "name=\"selfont8\" value=\"0\" checked", "name=\"IsNextPage\" value=\"1\" checked",
           "name=\"NamedDemourl\" type=\"text\" size=\"80\" value=\"http://x/1\""}) {
    EXPECT_HAS(view, part);
  }
  // The rows for following pages depend on this choice alone: with 0 they are hidden, though their
  // markers are still stored.
  db().execute("UPDATE J_NC_NewsItem SET IsNextPage = 0 WHERE ItemID = ?", {id});
  const std::string hidden = view_of(open({{"action", "step3"}, {"ItemID", std::to_string(id)}}).body);
  EXPECT_HAS(hidden, "<tr id=\"InfoCode17\" style=\"display:none\">");
  EXPECT_HAS(hidden, "name=\"IsNextPage\" value=\"0\" checked");
}

TEST_P(Wizard, TheFourthStepStoresTheArticleMarkersAndShowsTheRunSettings) {
  const std::int32_t id = add_item("甲");
  const std::string n = std::to_string(id);
  // Values unlike the defaults, so that what the page shows must come from the row. RepeatDeal 2
  // still checks the button with value 1.
  db().execute("UPDATE J_NC_NewsItem SET stopGather = 9, RepeatDeal = 2, MaxPicSize = 50, AllowPicExt = 'gif|<jpg>', "
               "setInterval = 300, UpDir = '/vemo/mine/' WHERE ItemID = ?", {id});
  cache(id);
  // Article markers are trimmed at both ends, unlike the list markers of the step before; the line
  // break inside stays. Of the fields only numbers 0, 1 and 13 are posted.
  TextPairs form = {{"action", "step4"}, {"ItemID", n}, {"isEdit", "edit"}, {"change", "yes"},
                    {"FindInfoCode0", "  <h1>\r\n x "}, {"FindInfoCode1", "</h1>"}, {"FindInfoCode13", "end"},
                    {"IsNextPage", "x"}, {"NamedDemourl", " http://a/'b' "}};
  const std::string view = view_of(open({}, form).body);
  // Numbers 2 to 12 were not posted and are stored as 0, so "end" keeps its place as number 13. A
  // run finds the markers by position, and a gap would shift the ones behind it.
  EXPECT_EQ(text(id, "FindInfoCode"), "<h1>\r\n x$$$</h1>$$$0$$$0$$$0$$$0$$$0$$$0$$$0$$$0$$$0$$$0$$$0$$$end$$$");
  // "x" is no number and counts as 0.
  EXPECT_EQ(number(id, "IsNextPage"), 0);
  // Blanks and apostrophes are removed when the address is stored, as they are when it is shown.
  EXPECT_EQ(text(id, "NamedDemourl"), "http://a/b");
  EXPECT_FALSE(cached(id));
  // The form now leads to step5, and the settings come from the row set up above. The angle
  // brackets in the extension list are escaped.
  for (const std::string& part : std::vector<std::string>{
           "onsubmit=\"return Checkconfig();\">\r\n<input type=\"hidden\" name=\"action\" value=\"step5\">",
           "采集项目第四步&nbsp;&nbsp;<a href='?action=edit&amp;showcode=1&amp;ItemID=" + n + "'>",
           std::string("name=\"stopGather\" value=\"9\" checked>采集测试"), std::string("name=\"stopGather\" value=\"1\">关闭"),
           std::string("name=\"RepeatDeal\" value=\"1\" checked>更新"),
           std::string("name=\"MaxPicSize\" type=\"text\" size=\"12\" maxlength=\"10\" value=\"50\""),
           std::string("name=\"UpDir\" type=\"text\" size=\"50\" value=\"/vemo/mine/\""),
           std::string("value=\"gif|&lt;jpg&gt;\""), std::string("name=\"setInterval\" type=\"text\" size=\"12\" maxlength=\"10\" value=\"300\""),
           std::string("name=\"B22\" value=\"下一步\"")}) {
    EXPECT_HAS(view, part);
  }

  // A value none of the buttons stands for checks none.
  db().execute("UPDATE J_NC_NewsItem SET stopGather = 5, RepeatDeal = -1, UpDir = '' WHERE ItemID = ?", {id});
  const std::string odd = view_of(open({{"action", "step4"}, {"ItemID", n}}).body);
  for (const char* caption : {"关闭", "打开", "采集测试", "跳过", "更新"}) EXPECT_LACKS(odd, std::string("checked>") + caption);
  // An empty folder in the row shows the default one, so sending the form on unchanged stores that
  // default.
  EXPECT_HAS(odd, "name=\"UpDir\" type=\"text\" size=\"50\" value=\"/vemo/NewsUpload/\"");

  EXPECT_EQ(view_of(open({}, {{"action", "step4"}, {"ItemID", "999"}, {"change", "yes"}}).body), "错误的系统参数！");
}

TEST_P(Wizard, TheFifthStepStoresTheRunSettingsAndShowsTheNotice) {
  const std::int32_t id = add_item("甲");
  const std::string n = std::to_string(id);
  cache(id);
  // The last step stores the run settings posted from the fourth page. Texts are trimmed, " 200 "
  // is read as 200, and "abc" becomes 0.
  const std::string view = view_of(open({}, {{"action", "step5"}, {"ItemID", n}, {"isEdit", "add"}, {"change", "yes"},
                                             {"stopGather", "1"}, {"RepeatDeal", "1"}, {"setInterval", " 200 "},
                                             {"MaxPicSize", "abc"}, {"AllowPicExt", " gif|png "}, {"UpDir", " /up/ "}})
                                       .body);
  EXPECT_EQ(number(id, "stopGather"), 1);
  EXPECT_EQ(number(id, "RepeatDeal"), 1);
  EXPECT_EQ(number(id, "setInterval"), 200);
  EXPECT_EQ(number(id, "MaxPicSize"), 0);
  EXPECT_EQ(text(id, "AllowPicExt"), "gif|png");
  EXPECT_EQ(text(id, "UpDir"), "/up/");
  EXPECT_FALSE(cached(id));
  // In add mode the heading has no step links. The start button passes the id as emID, while the
  // links around it use ItemID.
  for (const std::string& part : std::vector<std::string>{
           std::string("采集项目第五步&nbsp;&nbsp;</td></tr>"), std::string("<li>恭喜您！采集项目设置全部完成。</li>"),
           "<a href=\"?action=demo&amp;ItemID=" + n + "\" class=\"showmenu\">项目演示</a>",
           "name=\"B22\" value=\"设置完成\" onclick=\"location.href='?action=save&amp;ItemID=" + n + "'\"",
           "name=\"B32\" value=\"开始采集\" onclick=\"location.href='?action=begin&amp;emID=" + n + "&amp;Stopitem=ok'\""}) {
    EXPECT_HAS(view, part);
  }
  EXPECT_EQ(view_of(open({}, {{"action", "step5"}, {"ItemID", "999"}, {"change", "yes"}}).body), "错误的系统参数！");
}

// The step links carry "showcode=1" and no "change": whatever else a
// request holds, no step stores.
TEST_P(Wizard, TheStepLinksOfEditModeMoveWithoutStoring) {
  const std::int32_t id = add_item("甲");
  const std::string n = std::to_string(id);
  // Nothing is expected to answer at this address, so a step that tries the list fails at once and
  // reaches no real site.
  db().execute("UPDATE J_NC_NewsItem SET RemoteListUrl = 'http://127.0.0.1:1/none' WHERE ItemID = ?", {id});
  cache(id);
  // Joins all columns as name=value lines, so a change in one of them shows, also in a column this
  // test does not name.
  const auto whole_row = [&] {
    std::string all;
    const db::RecordSet r = row(id);
    for (const std::string& column : r.columns()) all += column + "=" + text_of(r[column]) + "\n";
    return all;
  };
  const std::string before = whole_row();
  for (const char* step : {"step2", "step3", "step4", "step5"}) {
    SCOPED_TRACE(step);
    // The form is complete apart from "change", which is empty. The fields of later steps are
    // added below, so each step has something it could store.
    TextPairs form = settings_form(n, "");
    // The action is put into the form as well as the query, so both name the same step.
    form[0] = {"action", step};
    for (const char* field : {"FindListCode0", "FindInfoCode0", "stopGather", "UpDir"}) form.push_back({field, "x"});
    const std::string view = view_of(open({{"action", step}, {"showcode", "1"}, {"isEdit", "edit"}, {"ItemID", n}}, form).body);
    EXPECT_HAS(view, "'>第五步</a>");
    EXPECT_EQ(whole_row(), before);
    EXPECT_TRUE(cached(id));
  }
}

// A parameterised test runs only once its suite is instantiated. This runs the Wizard tests on
// both engines; a derived suite needs its own line.
LANTEVA_ON_BOTH_ENGINES(Wizard);

// A list page, an article of three pages, all on a fixture server.
class Demonstration : public Wizard {
 protected:
  void SetUp() override {
    Wizard::SetUp();
    // A skip inside the base SetUp does not end this one, so it has to return itself before
    // touching the database.
    if (IsSkipped()) return;
    // Lets the page fetch from the fixture server, whose address is private.
    fetch_from_loopback_ = true;
    const std::string utf8 = "Content-Type: text/html; charset=utf-8\r\n";
    // The links are relative, so they must be joined to the address of the list page before they
    // can be fetched.
    server_.answer("/news/list.html",
                   {200, utf8, "<html><ul id=\"news\">\r\n<!-- top --><li><a href=\"a/1.html\">一</a></li>\r\n"
                               "<li><a href=\"a/2.html\">二</a></li></ul></html>"});
    // The article holds what the cutting has to deal with: a tag and an apostrophe in the title, a
    // relative picture, a page list inside the content and the word that the replacement rule
    // changes.
    server_.answer("/news/a/1.html",
                   {200, utf8,
                    "<html><h1>标题<b>甲</b>'</h1><p class=au>作者：张三</p><span>来源：张三日报</span>"
                    "<i>2009-5-14 8:30</i><div id=c>正文<img src=\"p.jpg\" onerror=\"alert(1)\">旧词"
                    "<div class=pg><a href=\"1.html\">1</a><a href=\"1_2.html\">2</a><a href=\"1_3.html\">3</a></div>"
                    "</div><em>end</em></html>"});
    server_.answer("/news/a/1_2.html", {200, utf8, "<html><h1>第二页</h1><div id=c>第二页旧词</div><em>end</em></html>"});
    server_.answer("/news/a/1_3.html", {200, utf8, "<html><div id=c>第三页</div><em>end</em></html>"});
    id_ = add_item("示范");
    // The article markers go in pairs of start and end: title, content, author, source, time, page
    // list and page link. The source has 0 as its start and a fixed text as its end, in which
    // {@NewsAuthor} stands for the author cut before. That gives 张三日报, and the rule 日报|晚报 then
    // makes it 张三晚报.
    db().execute(
        "UPDATE J_NC_NewsItem SET RemoteListUrl = ?, Encoding = 'UTF-8', RemoveCode = '0|0|0|0|0|0|0|0|0|0|0|', "
        "FindListCode = ?, FindInfoCode = ?, IsNextPage = 1, strReplace = '旧词|新词$$$日报|晚报' WHERE ItemID = ?",
        {server_.url("/news/list.html"), "<ul id=\"news\">$$$</ul>$$$<a href=\"$$$\">$$$0$$$$$$",
         "<h1>$$$</h1>$$$<div id=c>$$$<em>end</em>$$$作者：$$$</p>$$$0$$${@NewsAuthor}日报$$$<i>$$$</i>$$$"
         "<div class=pg>$$$</div>$$$<a href=\"$$$\">$$$",
         id_});
  }
  std::string demo() { return view_of(open({{"action", "demo"}, {"ItemID", std::to_string(id_)}}).body); }

  FixtureHttpServer server_;
  std::int32_t id_ = 0;
};

TEST_P(Demonstration, ShowsTheFirstArticleAsARunWouldCutItAndStoresNothing) {
  // These two columns are compared again at the end to show that the demonstration wrote nothing
  // to the item.
  const std::string item_before = text(id_, "lastime") + text(id_, "FindInfoCode");
  const std::string view = demo();
  const std::string article = server_.url("/news/a/1.html");
  // The title has lost its tag and apostrophe, and the time has gained seconds. The content sits
  // escaped in an attribute of a sandboxed frame, so its markup, the onerror handler included,
  // does not become part of the page. Pages two and three follow in order, each after a page break
  // label.
  for (const std::string& part : std::vector<std::string>{
           std::string("<b>标题：</b><span class=\"style1\">标题甲</span><br>"),
           std::string("<b>更新时间：</b>2009-5-14 8:30:00<br>"), std::string("<b>作者：</b>张三<br>"),
           std::string("<b>来源：</b>张三晚报<br>"),
           "<b>目标地址：</b><a href=\"" + article + "\" target=\"_blank\">" + article + "</a>",
           std::string("<iframe name=\"democontent\" sandbox=\"\""),
           // Links made absolute, rules applied, and the joins shown.
           "正文&lt;img src=&quot;" + server_.url("/news/a/p.jpg") + "&quot; onerror=&quot;alert(1)&quot;&gt;新词",
           std::string("&lt;br&gt;&lt;span class=t4&gt;&lt;font color=red&gt;此处是内容分页标签：[page_break]&lt;/font&gt;"
                       "&lt;/span&gt;&lt;br/&gt;第二页新词"),
           std::string("此处是内容分页标签：[page_break]&lt;/font&gt;&lt;/span&gt;&lt;br/&gt;第三页&lt;/div&gt;\"></iframe>")}) {
    EXPECT_HAS(view, part);
  }
  EXPECT_LACKS(view, "class=pg");  // the page list is taken out
  EXPECT_LACKS(view, "<img src");  // remote markup never lands in the page itself
  // The article table stays empty, so the cut text was shown and not saved.
  EXPECT_EQ(CLng(db().scalar("SELECT COUNT(*) FROM j_new")), 0);
  EXPECT_EQ(text(id_, "lastime") + text(id_, "FindInfoCode"), item_before);
}

TEST_P(Demonstration, ANamedAddressIsTriedWithoutTheListAndFailuresAlert) {
  // The address is stored with quotes around it, and the fetch works only once they are dropped.
  db().execute("UPDATE J_NC_NewsItem SET NamedDemourl = ?, IsNextPage = 0 WHERE ItemID = ?",
               {"\"" + server_.url("/news/a/1_2.html") + "\"", id_});
  const int before = server_.requests();
  const std::string named = demo();
  // Exactly one request: the named page is fetched and the list is not.
  EXPECT_EQ(server_.requests(), before + 1);
  EXPECT_HAS(named, "<b>目标地址：</b><a href=\"" + server_.url("/news/a/1_2.html") + "\"");
  EXPECT_HAS(named, "<b>标题：</b><span class=\"style1\">第二页</span>");

  // One way for the demonstration to fail, with the item settings that cause it and the message
  // expected.
  struct Failure {
    const char* demo_url;
    const char* list_markers;
    const char* alert;
  };
  // The rows fail one stage later each time: the list markers are not found, then the link
  // markers, then the article cannot be fetched, then it has no title. "short.htm" does not count
  // as an address, so the list is used. Page 1_3.html was set up without an h1 for the last row.
  for (const Failure& f : std::vector<Failure>{
           {"short.htm", "<ol>$$$</ol>$$$<a href=\"$$$\">$$$",
            "获取远程列表出错！请确定你的远程列表开始和结束代码输入无误。"},
           {"", "<ul id=\"news\">$$$</ul>$$$<b>$$$</b>$$$", "获取远程连接出错！请确定你的连接开始和结束代码输入无误。"},
           {"http://127.0.0.1:1/gone.html", "", "获取远程信息出错！请确定你的远程连接代码输入无误。"},
           {"/news/a/1_3.html", "", "获取标题代码出错！请确定你的代码输入正确。"},
       }) {
    SCOPED_TRACE(f.alert);
    // The server's address is known only at run time, so a leading slash marks the paths to
    // complete. Index 0 of the empty text is its terminator and can be read.
    const std::string demo_url = f.demo_url[0] == '/' ? server_.url(f.demo_url) : f.demo_url;
    db().execute("UPDATE J_NC_NewsItem SET NamedDemourl = ?, FindListCode = ? WHERE ItemID = ?",
                 {demo_url, f.list_markers, id_});
    const std::string view = demo();
    EXPECT_HAS(view, std::string("alert(\"") + f.alert + "\");history.back();");
    // After an alert the rest of the page must not follow, the finish button included.
    EXPECT_LACKS(view, "设置完成");
  }
}

TEST_P(Demonstration, TheThirdStepTriesTheListMarkersOnTheLivePages) {
  const std::string n = std::to_string(id_);
  // "01" switches the trial on just as "1" does, so the value is read as a number and not compared
  // as text.
  const std::string view = view_of(open({{"action", "step3"}, {"showcode", "01"}, {"ItemID", n}}).body);
  const std::string article = server_.url("/news/a/1.html");
  // The frame shows the first article of the list and not the list itself, which proves that the
  // stored markers led to a link.
  EXPECT_HAS(view, "<iframe src=\"" + article + "\" name=\"myurl\"");
  EXPECT_HAS(view, "<textarea name=\"content\" id=\"content\" rows=\"20\" wrap=\"off\" style=\"width:98%\">\r\n"
                   "&lt;html&gt;&lt;h1&gt;标题&lt;b&gt;甲&lt;/b&gt;&#39;&lt;/h1&gt;");
  EXPECT_HAS(view, "<a href=\"view-source:" + article + "\" target=\"_blank\">");

  // The list page has no <ol>, so the trial stops at the list and no link is looked for.
  db().execute("UPDATE J_NC_NewsItem SET FindListCode = '<ol>$$$</ol>$$$a$$$b$$$' WHERE ItemID = ?", {id_});
  EXPECT_HAS(view_of(open({{"action", "step3"}, {"showcode", "1"}, {"ItemID", n}}).body),
             "alert(\"获取远程列表出错！请确定你的远程列表开始和结束代码输入无误。\");history.back();");

  // Step 2 shows the list page's source, and sends a list it cannot fetch back to step 1.
  EXPECT_HAS(view_of(open({{"action", "step2"}, {"showcode", "1"}, {"ItemID", n}}).body),
             "&lt;li&gt;&lt;a href=&quot;a/1.html&quot;&gt;一&lt;/a&gt;");
  db().execute("UPDATE J_NC_NewsItem SET RemoteListUrl = 'http://127.0.0.1:1/' WHERE ItemID = ?", {id_});
  // This failure sends the user to the first step of the same item, where the list address is
  // edited, and not back in the history as the other alerts do.
  EXPECT_HAS(view_of(open({{"action", "step2"}, {"showcode", "1"}, {"ItemID", n}}).body),
             "alert('获取远程信息出错！请确定你的远程列表URL输入无误。');location.replace('?action=edit&ItemID=" + n + "')");
}

// A remote site that answers a byte every 200 ms would hold the page for
// minutes: the page's fetches stop at its deadline, and it says so.
TEST_P(Demonstration, StopsFetchingAtThePagesDeadlineAndSaysSo) {
  // In full this body would take 200 * 200 ms, or 40 seconds.
  server_.answer("/news/slow.html", {200, "Content-Type: text/html\r\n", std::string(200, 'x'),
                                     std::chrono::milliseconds(200)});
  db().execute("UPDATE J_NC_NewsItem SET RemoteListUrl = ? WHERE ItemID = ?", {server_.url("/news/slow.html"), id_});
  // Must be set before the page is opened, since the deadline covers all fetches of that one page.
  fetch_deadline_ = std::chrono::milliseconds(200);

  const auto started = std::chrono::steady_clock::now();
  const std::string view = demo();
  // Five seconds leave room for a slow machine and are still far below the 40 of the whole body.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  EXPECT_HAS(view, "本页读取远程网页的时间已用完，其余的读取已停止。");
}

// The suite derived from Wizard needs its own instantiation, or its tests would not run on either
// engine.
LANTEVA_ON_BOTH_ENGINES(Demonstration);

}  // namespace
}  // namespace lanteva::test_support
