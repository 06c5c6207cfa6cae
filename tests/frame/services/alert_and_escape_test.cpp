/*
 * Pins the exact text of the alert scripts and of the escaping for markup and for script strings,
 * two contexts in which different characters are special.
 */
#include "frame/alert.h"
#include "frame/escape.h"
#include "frame/html.h"

#include <gtest/gtest.h>

namespace lanteva::frame {
namespace {

TEST(AlertScript, WritesTheFormsThePagesAnswerWith) {
  EXPECT_EQ(alert_and_go("设计成功！", "sysweb.asp"),
            "<script language=javascript>alert('设计成功！');location.href='sysweb.asp'</script>");
  EXPECT_EQ(alert_back("金额太少！"), "<script language=javascript>alert('金额太少！');history.go(-1)</script>");
  EXPECT_EQ(alert_script("x", AfterAlert::history_back),
            "<script language=javascript>alert('x');history.back()</script>");
  EXPECT_EQ(alert_script("已保存"), "<script language=javascript>alert('已保存')</script>");
}

TEST(AlertScript, NeitherMessageNorTargetCanLeaveTheirStrings) {
  // The quote, the line break, the less-than sign and the backslash could each end the literal or
  // the script block, so each is written as an escape that the script reads back as the same
  // character.
  EXPECT_EQ(alert_and_go("it's\r\n</script>", "a.asp?x='&y=\\"),
            "<script language=javascript>alert('it\\'s\\r\\n\\x3C/script\\x3E');"
            "location.href='a.asp?x=\\'\\x26y=\\\\'</script>");
}

TEST(Escape, HtmlEscapeWritesTheFiveMarkupCharactersAsReferences) {
  EXPECT_EQ(Html().text("<a href=\"x\">Tom & 'Jerry'</a> 上海").str(),
            "&lt;a href=&quot;x&quot;&gt;Tom &amp; &#39;Jerry&#39;&lt;/a&gt; 上海");
}

TEST(Escape, ScriptStringsEscapeQuotesLineTerminatorsAndMarkup) {
  EXPECT_EQ(js_string_escape("\"a\"\u2028b\u2029<&>"), "\\\"a\\\"\\u2028b\\u2029\\x3C\\x26\\x3E");
  // Inside a script block the ampersand can stay, and escaping the less-than sign is what breaks
  // up the closing tag.
  EXPECT_EQ(script_block_string_escape("&k=v</script>"), "&k=v\\x3C/script>");
}

}  // namespace
}  // namespace lanteva::frame
