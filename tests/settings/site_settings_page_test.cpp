/*
 * Loads the sysweb page and posts its form, then checks the HTML that comes back and the row of
 * j_web with sysid 1. The tests start from one complete, valid form and change single fields of
 * it, so a refusal can be traced to the changed field. A save needs three things at once: an
 * administrator's session, the exact action and the exact button caption. Numeric fields must then
 * hold digits or be empty, and one bad value stops the whole save.
 */
#include "settings/settings_page_test.h"

#include <gtest/gtest.h>

#include <string>

namespace lanteva {
namespace {

using test_support::PageRequest;
using test_support::TextPairs;

constexpr const char* saved_alert =
    "<script language=javascript>alert('设计成功！');location.href='sysweb.asp'</script>";
// The spaces belong to the value: the page saves when the posted ok field equals this text
// exactly.
constexpr const char* caption = "  设 置  ";

// Every field of the form, as a browser posts it.
TextPairs settings_form() {
  return {{"webname", "家教网"},
          {"webtitle", "上海家教"},
          {"webption", "说明"},
          {"webwords", "家教"},
          {"weblink", "http://www.example.com"},
          {"webmail", "a@example.com"},
          {"webtel", "021-1234"},
          {"webqq", "10001"},
          {"websj", "13800000000"},
          {"webicp", "沪ICP备1号"},
          {"websefei", "5"},
          {"websufei", "6"},
          {"webxb", "7"},
          {"webvip", "30"},
          {"websuvip", "20"},
          {"webtgzj", "2"},
          {"webtgds", "1"},
          {"webxiaofei", "90"},
          {"webxhzx", "1"},
          {"webpina", "2"},
          {"webpinb", "3"},
          {"webkey", "赌博\r\n色情"},
          {"webgq", "30"},
          {"webdlyuf", "100"},
          {"webmyurl", "example.com"},
          {"webbl", "8"},
          {"ok", caption}};
}

// Changes its own copy of the form, so calls can be nested to alter several fields; a key the form
// lacks leaves it as it was.
TextPairs with(TextPairs form, const std::string& key, const std::string& value) {
  for (auto& [name, text] : form) {
    if (name == key) text = value;
  }
  return form;
}

std::string value_of(const TextPairs& form, const std::string& key) {
  for (const auto& [name, text] : form) {
    if (name == key) return text;
  }
  return "";
}

class SiteSettingsPageTest : public test_support::SettingsPageTest {
 protected:
  void SetUp() override {
    SettingsPageTest::SetUp();
    if (IsSkipped()) return;
    add_account("boss", "1");
  }

  test_support::PageResult view(const std::string& login_name = "boss") {
    return run_page("sysweb", {}, signed_in_as(login_name));
  }

  test_support::PageResult save(const TextPairs& form, const std::string& action = "edit",
                                const std::string& login_name = "boss") {
    PageRequest request;
    request.query = {{"action", action}};
    request.form = form;
    return run_page("sysweb", request, signed_in_as(login_name));
  }

  // A column name cannot be a bound parameter, so it is joined into the SQL and callers pass
  // literals. The row read is the one a save creates or rewrites.
  std::string stored(const char* column) const {
    return text_of(db().scalar(std::string("SELECT ") + column + " FROM j_web WHERE sysid = 1"));
  }

  // Counts the whole table, so rows with another sysid are included.
  long settings_rows() const { return CLng(db().scalar("SELECT COUNT(*) FROM j_web")); }
};

TEST_P(SiteSettingsPageTest, ANewSiteHasAnEmptySettingsRowToFillIn) {
  EXPECT_EQ(settings_rows(), 1);
  const auto shown = view();
  EXPECT_NE(shown.body.find("系 统 基 本 设 置"), std::string::npos);
  EXPECT_NE(shown.body.find("name=\"webname\""), std::string::npos);
}

TEST_P(SiteSettingsPageTest, WithoutTheRowTheViewIsEmptyAndASaveCreatesIt) {
  db().execute("DELETE FROM j_web");
  const auto empty = view();
  EXPECT_NE(empty.body.find("<title>系统设置</title>"), std::string::npos);
  EXPECT_EQ(empty.body.find("<form"), std::string::npos);

  const auto saved = save(settings_form());
  // A save answers with the alert followed by the form, so both are found in the same body.
  EXPECT_EQ(saved.body.rfind(saved_alert, 0), 0u) << "the alert comes first";
  EXPECT_NE(saved.body.find("name=\"form1\" method=\"post\" action=\"sysweb.asp?action=edit\""),
            std::string::npos);
  EXPECT_EQ(settings_rows(), 1);
  // Reading back through sysid 1 also shows that the new row got that id and not the next free
  // one.
  EXPECT_EQ(stored("webname"), "家教网");
  EXPECT_EQ(stored("webdlyuf"), "100");
  EXPECT_EQ(stored("webkey"), "赌博\r\n色情");

  const auto shown = view();
  EXPECT_NE(shown.body.find("系 统 基 本 设 置"), std::string::npos);
  EXPECT_NE(shown.body.find("value=\"上海家教\""), std::string::npos);
  // An HTML parser drops a line break that directly follows the opening textarea tag, so the page
  // writes one of its own before the stored text.
  EXPECT_NE(shown.body.find("cols=\"40\" rows=\"5\">\r\n赌博\r\n色情</textarea>"), std::string::npos);
  EXPECT_NE(shown.body.find("value=\"8\""), std::string::npos);
  EXPECT_NE(shown.body.find("打8折"), std::string::npos);
  EXPECT_NE(shown.body.find("（前边不要加www.）"), std::string::npos);
}

TEST_P(SiteSettingsPageTest, ASaveRewritesTheOneRowWithTrimmedTextsShownEscaped) {
  save(settings_form());
  // A second row that the save has to leave alone: afterwards the count is still 2 and 分站 keeps
  // its name.
  db().execute("INSERT INTO j_web (webdlid, webdlurl, webname) VALUES ('7', 'abc', '分站')");

  auto form = with(settings_form(), "webtitle", "  \"家教\" & <更多>  ");
  // An empty number passes and is stored as empty text; the digits rule concerns fields that hold
  // something.
  form = with(form, "webtgzj", "");
  // Trimming stops at the line break and the tab, so this value loses just its first and last
  // character.
  form = with(form, "webkey", " \r\n赌博\t ");
  const auto saved = save(form);
  EXPECT_EQ(saved.body.rfind(saved_alert, 0), 0u);
  EXPECT_EQ(stored("webtitle"), "\"家教\" & <更多>");
  EXPECT_EQ(stored("webtgzj"), "");
  EXPECT_EQ(stored("webkey"), "\r\n赌博\t") << "only spaces are trimmed";
  EXPECT_EQ(settings_rows(), 2);
  EXPECT_EQ(text_of(db().scalar("SELECT webname FROM j_web WHERE webdlurl = 'abc'")), "分站");

  const auto shown = view();
  EXPECT_NE(shown.body.find("value=\"&quot;家教&quot; &amp; &lt;更多&gt;\""), std::string::npos);
  EXPECT_NE(shown.body.find("name=\"webtgzj\" type=\"text\" id=\"webtgzj\" value=\"\""), std::string::npos);
  EXPECT_NE(shown.body.find("rows=\"5\">\r\n\r\n赌博\t</textarea>"), std::string::npos)
      << "the leading line break survives the browser's parse";
}

TEST_P(SiteSettingsPageTest, OnlyTheExactActionAndCaptionSave) {
  struct Case {
    const char* action;
    const char* caption;
  };
  // The first two cases have too few spaces in the caption, the third a capital E, the fourth no
  // action. The row starts out empty, so a webname that is still empty shows that nothing was
  // stored.
  for (const Case& c :
       {Case{"edit", " 设 置 "}, Case{"edit", "设置"}, Case{"Edit", caption}, Case{"", caption}}) {
    SCOPED_TRACE(std::string(c.action) + "|" + c.caption);
    const auto out = save(with(settings_form(), "ok", c.caption), c.action);
    EXPECT_EQ(out.body.find("alert("), std::string::npos);
    EXPECT_EQ(stored("webname"), "");
  }
}

TEST_P(SiteSettingsPageTest, ANumericSettingThatIsNotDigitsRefusesTheSaveNamingTheField) {
  // Stores good values first, so a refused save has something to leave intact.
  save(settings_form());
  struct Case {
    const char* field;
    const char* value;
    const char* label;
  };
  // A sign, a decimal point, an inner space and a full-width digit all count as non-digits.
  for (const Case& c : {Case{"webdlyuf", "12a", "代理收费"}, Case{"webbl", "-8", "代理购买会员币"},
                        Case{"webgq", "1.5", "代理过期删除"}, Case{"websefei", "3 4", "教员信息收费"},
                        Case{"webpinb", "５", "学员坏评减点"}}) {
    SCOPED_TRACE(c.field);
    // The title changes together with the bad number: if fields were written before all of them
    // were checked, 改了 would be left in the row.
    const auto out = save(with(with(settings_form(), "webtitle", "改了"), c.field, c.value));
    EXPECT_EQ(out.body.rfind(std::string("<script language=javascript>alert('") + c.label +
                                 "只能填写数字，未保存！');history.go(-1)</script>",
                             0),
              0u);
    EXPECT_EQ(stored("webtitle"), "上海家教");
    EXPECT_EQ(stored(c.field), value_of(settings_form(), c.field));
  }
}

TEST_P(SiteSettingsPageTest, OnlyAnAdministratorSeesOrSavesTheSettings) {
  db().execute("UPDATE j_web SET webname = '家教网' WHERE sysid = 1");
  add_account("li", "2");
  add_account("dl", "yes");
  // Levels 2 and yes are not enough, and nobody has no row in j_admin at all.
  for (const char* who : {"li", "dl", "nobody"}) {
    SCOPED_TRACE(who);
    for (const auto& out : {view(who), save(settings_form(), "edit", who)}) {
      EXPECT_NE(out.body.find("只有管理员才能进行系统设置。"), std::string::npos);
      EXPECT_EQ(out.body.find("<form"), std::string::npos);
      EXPECT_EQ(out.body.find("alert("), std::string::npos);
    }
  }
  EXPECT_EQ(stored("webname"), "家教网");
}

LANTEVA_ON_BOTH_ENGINES(SiteSettingsPageTest);

}  // namespace
}  // namespace lanteva
