// The transforms a cut article goes through: its date, its markup, its
// replacement rules, its title and keywords.
#include "collection/tools/article_date.h"
#include "collection/tools/text_transforms.h"

#include <gtest/gtest.h>

namespace lanteva::collection {
namespace {

// The fixed time of day, 17:45:12, makes it visible in a result when the clock filled in the time.
class FormatimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    set_clock([] { return *DateTime::from_parts(2024, 3, 9, 17, 45, 12); });
  }
  void TearDown() override { set_clock({}); }
};

TEST_F(FormatimeTest, ReadsTheDateFormsOfSourcePages) {
  // Two-digit years split by century: 09 becomes 2009 and 98 becomes 1998. A time without seconds
  // gets 00. The ten characters of "2009年5月14日" take the time of day, but a padded month makes
  // eleven and gives midnight.
  const struct {
    const char* text;
    const char* date;
  } cases[] = {
      {"2009-5-14", "2009-05-14 17:45:12"},  // a date alone takes the time of day
      {"2009/05/14", "2009-05-14 17:45:12"},
      {"2009.5.14", "2009-05-14 17:45:12"},
      {"09-5-14", "2009-05-14 17:45:12"},
      {"98-5-14", "1998-05-14 17:45:12"},
      {" 2009-05-14 08:30:00&nbsp;", "2009-05-14 08:30:00"},
      {"'2009-05-14 08:30'", "2009-05-14 08:30:00"},
      {"2009-5-14\t8:30:05", "2009-05-14 08:30:05"},
      {"2009-05-14T08:30:00", "2009-05-14 08:30:00"},
      {"2009年5月14日", "2009-05-14 17:45:12"},
      {"2009年05月14日", "2009-05-14 00:00:00"},  // 11 characters: read as it stands
      {"2009年5月14日 8:30", "2009-05-14 08:30:00"},
      {"2009年5月14日 下午3:05", "2009-05-14 15:05:00"},
      {"2009年5月14日 15时5分", "2009-05-14 15:05:00"},
      {"2009年5月14日 15时5分9秒", "2009-05-14 15:05:09"},
      {"2009-5-14 3:05:00 PM", "2009-05-14 15:05:00"},
      {"2009-5-14 12:05 AM", "2009-05-14 00:05:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatime(c.text).iso_text(), c.date) << c.text;
}

TEST_F(FormatimeTest, GivesNowForWhatIsNoDate) {
  // One bad part spoils the whole text: a time without a date, month 13, 30 February, hour 25 or a
  // trailing word each give the current time, not a partly read date.
  for (const char* text : {"abc", "", "8:30", "2009-13-1", "2009-2-30", "2009-5-14 25:00", "2009-5-14 8:30 x",
                           "来源：新华网"}) {
    EXPECT_EQ(formatime(text).iso_text(), "2024-03-09 17:45:12") << text;
  }
}

TEST(Html2Ubb, RemovesWhatTheFlagsNameAndAlwaysControlsCommentsAndServerScript) {
  // The sample holds one of each thing the flags can hit, plus a comment, a tab, an upper-case
  // TBODY and a server-script block.
  const std::string page =
      "<div class=a><script>x()</script><iframe src=f></iframe><font color=red>t</font>"
      "<a href=x>l</a><abbr>b</abbr><img src=p.jpg></div><!-- c -->\t<TBODY><% bad %>";
  // With no flags given, script and iframe blocks still go, contents included.
  EXPECT_EQ(html2ubb(page, ""),
            "<div class=a><font color=red>t</font><a href=x>l</a><abbr>b</abbr><img src=p.jpg></div>&lt;% bad %&gt;");
  // Explicit zeros keep the script and iframe. The opening <abbr> goes along with the <a> tag,
  // while </abbr> stays.
  EXPECT_EQ(html2ubb(page, "0|0|0|0|1|1|0|1|1|0|0|"), "<script>x()</script><iframe src=f></iframe>tlb</abbr>&lt;% bad %&gt;");
  // Every tag goes, the server-script block with them; texts stay.
  EXPECT_EQ(html2ubb(page, "0|0|0|0|0|0|0|0|0|0|1|"), "x()tlb");
  // An unreadable flag counts as set.
  EXPECT_EQ(html2ubb("<applet a>x</applet>y", "0|0|0|x|0|0|0|0|0|0|0|"), "y");
  EXPECT_EQ(html2ubb("", "1|1|1|1|1|1|1|1|1|1|1|"), "");
}

TEST(ReplaceClass, AppliesEachRuleInOrderOnTheTrimmedText) {
  // Rules are separated by $$$ and hold search|replacement. The first turns "a b a" into "x b x",
  // the second works on that result and gives "x y x".
  EXPECT_EQ(replace_class("  a b a  ", "a|x$$$b|y"), "x y x");
  EXPECT_EQ(replace_class("  a b a  ", "ab"), "a b a");
  EXPECT_EQ(replace_class("a b a", "A|x"), "a b a");
  // A rule without a bar and one with an empty search text are skipped. The last one still
  // applies, once per match, so its own "bb" is not widened again.
  EXPECT_EQ(replace_class("a b a", "abc$$$|z$$$b|bb"), "a bb a");
}

TEST(FormatStr, EscapesQuotesAndBracketsAndWidensPercent) {
  // The bare & is left alone, and the line break at the end disappears.
  EXPECT_EQ(format_str(" it's <b>50%</b> & \"more\"\r\n "), "it&#39;s &lt;b&gt;50％&lt;/b&gt; & &quot;more&quot;");
}

TEST(KeyWord, SlicesTheCleanedTitle) {
  EXPECT_EQ(key_word("abc", 2), "|ab|bc|c|");
  // Blanks and punctuation are taken out before slicing, so "a b" is sliced as "ab". One slice
  // starts at each character, and the last is shorter.
  EXPECT_EQ(key_word("a b", 2), "|ab|b|");
  EXPECT_EQ(key_word("家教：中心", 2), "|家教|教中|中心|心|");
  EXPECT_EQ(key_word("", 2), "标题空");
  // A title made up only of removed characters leaves the opening bar, unlike an empty title,
  // which has its own text.
  EXPECT_EQ(key_word("(-)", 2), "|");
  // Uncut, the list would be 1 + 199 * 3 + 2 = 600 characters. Its 255th would be an x, so the
  // closing bar is set on purpose after the cut.
  const std::string long_title = key_word(std::string(200, 'x'), 2);
  EXPECT_EQ(long_title.size(), 255u);
  EXPECT_EQ(long_title.back(), '|');
}

}  // namespace
}  // namespace lanteva::collection
