/*
 * Drives the admin_admin page as the administrator boss and compares its HTML, its redirects and
 * the lmid text left in j_admin. SetUp plants a small channel tree; the tests then ask for the
 * rights form (lmedit), post it back (lmsave) or read the account list, which sums the rights up.
 * The state they share is that lmid text: comma-separated channel ids, where null or empty text
 * means all channels and "no" means none.
 */
#include "settings/settings_page_test.h"

#include <gtest/gtest.h>

#include <string>

namespace lanteva {
namespace {

using test_support::PageRequest;
using test_support::TextPairs;

// One line of the rights form's channel tree.
std::string tree_line(const char* indent, int id, const char* name, bool ticked = false) {
  const std::string key = std::to_string(id);
  // The page is compared byte for byte, and the name goes in unescaped, so it has to be free of
  // HTML characters.
  return std::string(indent) + "<input type=\"checkbox\" name=\"lmid\" value=\"" + key + "\" id=\"" + key +
         "\"" + (ticked ? " checked" : "") + "><label for=\"" + key + "\">" + name +
         "<font color=\"999999\">(编号:" + key + ")</font></label><BR>\r\n";
}

class ChannelRightsTest : public test_support::SettingsPageTest {
 protected:
  void SetUp() override {
    SettingsPageTest::SetUp();
    // A skip in the base SetUp only returns from that function, so this one has to stop too before
    // it writes to the database.
    if (IsSkipped()) return;
    add_account("boss", "1");
    // 新闻 > 国内 > (北京, 上海), 新闻 > 国际; 教育; an orphan under no channel.
    add_channel(1, "新闻", "", "", "");
    add_channel(2, "", "国内", "", "1");
    // Id 5 goes in before its sibling 3, so a page that kept the insertion order would list 上海
    // before 北京 and fail the tree test.
    add_channel(5, "", "", "上海", "2");
    add_channel(3, "", "", "北京", "2");
    add_channel(4, "", "国际", "", "1");
    add_channel(12, "教育", "", "", "");
    add_channel(20, "", "孤儿", "", "99");
  }

  // The name goes into the column of the channel's depth (lm, lm2 or lm3) and the others stay
  // empty; parent is the id of the channel above, as text, and is empty at the top.
  void add_channel(int id, const char* lm, const char* lm2, const char* lm3, const char* parent) {
    db().execute("INSERT INTO j_lm (id, lm, lm2, lm3, lmid) VALUES (?, ?, ?, ?, ?)",
                 {Variant(id), Variant(lm), Variant(lm2), Variant(lm3), Variant(parent)});
  }

  test_support::PageResult page(const TextPairs& query, const TextPairs& form = {}) {
    PageRequest request;
    request.query = query;
    request.form = form;
    return run_page("admin_admin", request, signed_in_as("boss"));
  }

  std::string rights_of(long long account) const {
    return text_of(
        db().scalar("SELECT lmid FROM j_admin WHERE id = ?", {Variant(static_cast<std::int32_t>(account))}));
  }
};

TEST_P(ChannelRightsTest, TheFormListsTheTreeDepthFirstAndTicksWholeIds) {
  // With "12,x,2" stored, ids 12 and 2 are ticked while 1 is not, though the digit 1 occurs in
  // "12"; x matches no channel but still shows in the stored text.
  const long long clerk = add_account("录入<员>", "3", "12,x,2");
  const auto out = page({{"action", "lmedit"}, {"id", std::to_string(clerk)}});

  EXPECT_NE(out.body.find("action=\"?action=lmsave&id=" + std::to_string(clerk) + "\""), std::string::npos);
  EXPECT_NE(out.body.find("设置录入&lt;员&gt;栏目"), std::string::npos);
  EXPECT_NE(out.body.find("以有栏目权限</td><td>   编号是:12,x,2</td>"), std::string::npos);
  const std::string tree = tree_line("", 1, "新闻") + tree_line("　", 2, "国内", true) +
                           tree_line("　　　", 3, "北京") + tree_line("　　　", 5, "上海") +
                           tree_line("　", 4, "国际") + tree_line("", 12, "教育", true);
  EXPECT_NE(out.body.find("栏　目</td><td>\r\n" + tree + "</td>"), std::string::npos);
  EXPECT_EQ(out.body.find("孤儿"), std::string::npos);
}

TEST_P(ChannelRightsTest, TheFormShowsAStoredTextEscapedAndTicksNothingForAllOrNone) {
  for (const Variant& rights : {Variant::null(), Variant(""), Variant("no"), Variant("<script>1")}) {
    SCOPED_TRACE(text_of(rights));
    const long long account = add_account("a" + text_of(rights), "2", rights);
    const auto out = page({{"action", "lmedit"}, {"id", std::to_string(account)}});
    EXPECT_EQ(out.body.find(" checked"), std::string::npos);
    EXPECT_EQ(out.body.find("<script>1"), std::string::npos);
  }
  const auto unknown = page({{"action", "lmedit"}, {"id", "999"}});
  EXPECT_NE(unknown.body.find("设置栏目"), std::string::npos);
  EXPECT_NE(page({{"action", "lmedit"}}).body.find("action=\"?action=lmsave&id=\""), std::string::npos);
}

TEST_P(ChannelRightsTest, StoringKeepsTheTickedIdsWithoutBlanksOrNoWhenNoneAreTicked) {
  const long long account = add_account("li", "2");
  const std::string id = std::to_string(account);
  struct Case {
    TextPairs ticked;
    const char* stored;
  };
  // In the second case one field carries two ids and loses its blanks. In the last one 999 is no
  // channel, and the repeated 4 and the "04" add nothing, which leaves "4".
  const Case cases[] = {
      {{{"lmid", "2"}, {"lmid", "5"}, {"lmid", "12"}}, "2,5,12"},
      {{{"lmid", " 1 , 4 "}}, "1,4"},
      {{}, "no"},
      {{{"lmid", "1"}, {"lmid", "<b>"}, {"lmid", "no"}, {"lmid", ""}}, "1"},
      {{{"lmid", "x"}}, "no"},
      {{{"lmid", "4"}, {"lmid", "999"}, {"lmid", "4"}, {"lmid", "04"}}, "4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    TextPairs form = c.ticked;
    form.emplace_back("B1", "提交");
    EXPECT_EQ(page({{"action", "lmsave"}, {"id", id}}, form).redirect, "?");
    EXPECT_EQ(rights_of(account), c.stored);
  }

  const long long all = add_account("all", "2", Variant(""));
  page({{"action", "lmsave"}, {"id", std::to_string(all)}}, {{"B1", "提交"}});
  EXPECT_EQ(rights_of(all), "no") << "the unchanged form of an all-channels account takes every channel away";

  const std::string before = accounts();
  EXPECT_EQ(page({{"action", "lmsave"}, {"id", "999"}}, {{"lmid", "1"}}).redirect, "?");
  EXPECT_EQ(page({{"action", "lmsave"}}, {{"lmid", "1"}}).redirect, "?");
  EXPECT_EQ(accounts(), before);
}

TEST_P(ChannelRightsTest, TheListSummarisesEachAccountsRights) {
  struct Case {
    Variant rights;
    const char* summary;
  };
  // A known id gives its channel's name and a bar: "5,,99" becomes 上海| because neither the empty
  // element nor 99 has a channel here. "NO" is not the lower-case keyword, so it is read as a list
  // that names nothing.
  const Case cases[] = {
      {Variant::null(), "所有栏目"},   {Variant(""), "所有栏目"},   {Variant("  "), "所有栏目"},
      {Variant("no"), "无权添加文章"}, {Variant("NO"), ""},         {Variant("1,12"), "新闻|教育|"},
      {Variant("5,,99"), "上海|"},     {Variant("<b>,4"), "国际|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(text_of(c.rights));
    // Leaves one level 2 row on the page, so a summary that is found belongs to this case.
    db().execute("DELETE FROM j_admin WHERE dj = '2'");
    add_account("li", "2", c.rights);
    EXPECT_NE(page({}).body.find("<td width=\"285\" align=\"center\">" + std::string(c.summary) +
                                 "</td>\r\n<td width=\"113\" align=\"center\"><a href=\"?action=lmedit"),
              std::string::npos);
  }
  // Channel 0 has to wait until the loop is over: with it in place "5,,99" would give 上海|零|
  // instead of 上海|.
  add_channel(0, "零", "", "", "");
  db().execute("DELETE FROM j_admin WHERE dj = '2'");
  add_account("li", "2", Variant("5,"));
  EXPECT_NE(page({}).body.find(">上海|零|</td>"), std::string::npos)
      << "an empty element names the channel 0";
}

LANTEVA_ON_BOTH_ENGINES(ChannelRightsTest);

}  // namespace
}  // namespace lanteva
