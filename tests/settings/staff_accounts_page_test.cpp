/*
 * Sends view, save, del and passedit requests to the admin_admin page as an administrator (boss,
 * level 1), a reviewer (li, level 2) or a name without an account, and compares the answer with
 * what j_admin holds afterwards. Requests that must change nothing are checked against a snapshot
 * of all accounts taken before them. The page refuses in two ways: a request beyond the account's
 * rights or with a malformed id is sent back to the view, while a save with unusable values gets a
 * page that says why.
 */
#include "settings/settings_page_test.h"

#include <gtest/gtest.h>

#include <string>

namespace lanteva {
namespace {

using test_support::PageRequest;
using test_support::TextPairs;

constexpr const char* saved_answer = "<BR><BR><BR><Center><a href=?>修改成功！返回</a>";
// The pass column holds a digest and not the password, so stored values are compared with these.
constexpr const char* digest_of_abc123 = "e99a18c428cb38d5f260853678922e03";
constexpr const char* digest_of_pass99 = "0c4f5f8fd16ab0b20a152fab22c3c11c";

class StaffAccountsPageTest : public test_support::SettingsPageTest {
 protected:
  void SetUp() override {
    SettingsPageTest::SetUp();
    if (IsSkipped()) return;
    boss = add_account("boss", "1");
    li = add_account("li", "2");
  }

  test_support::PageResult page(const std::string& who, const TextPairs& query, const TextPairs& form = {}) {
    PageRequest request;
    request.query = query;
    request.form = form;
    return run_page("admin_admin", request, signed_in_as(who));
  }

  // An empty id asks for a new account; otherwise the id names the account to change.
  test_support::PageResult save(const std::string& who, const std::string& id, const std::string& login_name,
                                const std::string& password) {
    return page(who, {{"action", "save"}, {"id", id}}, {{"username", login_name}, {"password", password}});
  }

  std::string column_of(long long account, const char* column) const {
    return text_of(db().scalar(std::string("SELECT ") + column + " FROM j_admin WHERE id = ?",
                               {Variant(static_cast<std::int32_t>(account))}));
  }

  // The ids belong to the running test: googletest builds a new fixture object for each test, and
  // SetUp fills them in.
  long long boss = 0, li = 0;
};

TEST_P(StaffAccountsPageTest, RequestsOutsideTheSignedInAccountsRightsChangeNothingAndGoBackToTheView) {
  const std::string boss_id = std::to_string(boss), li_id = std::to_string(li);
  struct Case {
    const char* who;
    TextPairs query;
  };
  // li may not touch the account of boss, and passedit and the channel actions are closed to it
  // even for its own id. The rows of boss show that an administrator is turned back as well when
  // the id is not plain digits, as with "1 OR 1=1", "-1" or "x".
  const Case refused[] = {
      {"nobody", {{"action", "save"}, {"id", li_id}}},    {"nobody", {{"action", "passedit"}}},
      {"li", {{"action", "save"}, {"id", boss_id}}},      {"li", {{"action", "save"}}},
      {"li", {{"action", "del"}, {"id", boss_id}}},       {"li", {{"action", "passedit"}, {"id", li_id}}},
      {"li", {{"action", "lmedit"}, {"id", li_id}}},      {"li", {{"action", "lmsave"}, {"id", li_id}}},
      {"boss", {{"action", "save"}, {"id", "1 OR 1=1"}}}, {"boss", {{"action", "del"}, {"id", "-1"}}},
      {"boss", {{"action", "passedit"}, {"id", "x"}}},
  };
  const std::string before = accounts();
  for (const Case& c : refused) {
    SCOPED_TRACE(std::string(c.who) + " " + c.query.front().second);
    // One form carries the fields of both save and lmsave, so a request that was let through would
    // have something to store and would show up in the snapshot.
    const auto out = page(c.who, c.query, {{"username", "new"}, {"password", "abc123"}, {"lmid", "1"}});
    EXPECT_EQ(out.redirect, "?");
    EXPECT_EQ(out.body, "");
  }
  EXPECT_EQ(accounts(), before);
}

TEST_P(StaffAccountsPageTest, TheViewShowsTheOwnFormAndOnlyAnAdministratorTheList) {
  const auto nobody = page("nobody", {});
  EXPECT_EQ(nobody.body.find("<form"), std::string::npos);
  EXPECT_NE(nobody.body.find("charset=gb2312"), std::string::npos);

  add_account("li", "1");  // a later row with the same name lends li no rights
  const auto reviewer = page("li", {});
  // The form posts to the id of the older li, the account whose level 2 applies here, and not to
  // that of the later level 1 row.
  EXPECT_NE(reviewer.body.find("action=\"?action=save&id=" + std::to_string(li) + "\""), std::string::npos);
  EXPECT_NE(reviewer.body.find("value=\"li\" readonly>"), std::string::npos);
  EXPECT_NE(reviewer.body.find("MsgBox \"在 密码 域中，请至少输入 4 个字符。\", 0, \"有效性验证错误\""),
            std::string::npos);
  EXPECT_EQ(reviewer.body.find("所有管理员"), std::string::npos);

  // SAVE in capitals is not the save action, so the request ends in the view.
  const auto administrator = page("boss", {{"action", "SAVE"}});
  EXPECT_NE(administrator.body.find("value=\"boss\">"), std::string::npos);
  EXPECT_NE(administrator.body.find("<b>所有管理员</b>"), std::string::npos);
}

TEST_P(StaffAccountsPageTest, TheListShowsEveryAccountWithItsArticlesLevelAndActions) {
  const long long agent = add_account("dl<b>", "yes");
  const long long odd = add_account("odd", "9");
  add_account("wang", "3");
  // The number in brackets counts the j_new rows whose adduser is the login name: these two make
  // li(2篇).
  for (int n = 0; n < 2; ++n) db().execute("INSERT INTO j_new (adduser) VALUES ('li')");

  const std::string body = page("boss", {}).body;
  const auto cell = [](const std::string& text) { return "<td width=\"120\">" + text + "</td>"; };
  EXPECT_NE(body.find(cell("boss(0篇)") + "\r\n<td width=\"48\"><font color=red>[管理员]</font></td>"),
            std::string::npos);
  EXPECT_NE(body.find(cell("li(2篇)") + "\r\n<td width=\"48\"><font color=blue>[审核员]</font></td>"),
            std::string::npos);
  EXPECT_NE(body.find(cell("wang(0篇)") + "\r\n<td width=\"48\"><font color=red>[录入员]</font></td>"),
            std::string::npos);
  EXPECT_NE(
      body.find(cell("dl&lt;b&gt;(0篇)") + "\r\n<td width=\"48\"><font color=blue>[代理员]</font></td>"),
      std::string::npos);
  // Level 9 has no label, so its cell stays empty, yet the row still gets the channel link checked
  // at the end.
  EXPECT_NE(body.find(cell("odd(0篇)") + "\r\n<td width=\"48\"></td>"), std::string::npos);

  // Begins with the quote that closes the href, so it must follow the id directly and id 1 cannot
  // match a link to 10.
  const std::string confirm = "\" onclick=\"return confirm('您确定删除吗?此操作将不能恢复!')\">删除</a>";
  // An administrator's row has a fixed text where the others have their channel and password
  // links.
  EXPECT_NE(body.find("站长/管理员　<a href=\"?action=del&id=" + std::to_string(boss) + confirm),
            std::string::npos);
  const std::string a = std::to_string(agent);
  EXPECT_NE(body.find("<a href=\"?action=lmedit&id=" + a + "\">栏目</a>　<a href=\"?action=passedit&id=" + a +
                      "\">密码</a>　<a href=\"?action=del&id=" + a + confirm),
            std::string::npos);
  EXPECT_NE(body.find("?action=lmedit&id=" + std::to_string(odd)), std::string::npos);
}

TEST_P(StaffAccountsPageTest, ThePasswordFormAddsOrNamesTheAccount) {
  const auto add = page("boss", {{"action", "passedit"}});
  EXPECT_NE(add.body.find("<b>添加管理员</b>"), std::string::npos);
  EXPECT_NE(add.body.find("action=\"?action=save&id=\""), std::string::npos);
  EXPECT_NE(add.body.find("alert(\"在 密码 域中，请至少输入 6 个字符。\");"), std::string::npos);

  const long long tricky = add_account("a\"<b>", "2");
  const auto named = page("boss", {{"action", "passedit"}, {"id", std::to_string(tricky)}});
  EXPECT_NE(named.body.find("<b>修改a&quot;&lt;b&gt;密码</b>"), std::string::npos);
  EXPECT_NE(named.body.find("value=\"a&quot;&lt;b&gt;\""), std::string::npos);

  // An unknown id stays in the form's action while the name is left blank; saving that form is
  // then answered with 没有这个帐户.
  const auto unknown = page("boss", {{"action", "passedit"}, {"id", "999"}});
  EXPECT_NE(unknown.body.find("<b>修改密码</b>"), std::string::npos);
  EXPECT_NE(unknown.body.find("action=\"?action=save&id=999\""), std::string::npos);
}

TEST_P(StaffAccountsPageTest, AnAdministratorAddsRenamesSetsPasswordsAndDeletes) {
  // Blanks around both values are cut before they are stored: the row is found as 新人, and its
  // digest is that of abc123 without spaces. An account added this way starts at level 1, as an
  // administrator.
  const auto added = save("boss", "", " 新人 ", " abc123 ");
  EXPECT_NE(added.body.find(saved_answer), std::string::npos);
  const auto row = db().query("SELECT id, pass, dj, NewsSL FROM j_admin WHERE juser = '新人'");
  // Ends the test if the row is missing, before its columns are read.
  ASSERT_FALSE(row.eof());
  EXPECT_EQ(text_of(row["pass"]), digest_of_abc123);
  EXPECT_EQ(text_of(row["dj"]), "1");
  EXPECT_EQ(text_of(row["NewsSL"]), "3");
  const long long newcomer = CLng(row["id"]);

  EXPECT_NE(save("boss", std::to_string(li), "小李", "pass99").body.find(saved_answer), std::string::npos);
  EXPECT_EQ(column_of(li, "juser"), "小李");
  EXPECT_EQ(column_of(li, "pass"), digest_of_pass99);
  // Renaming and a new password leave the level as it was.
  EXPECT_EQ(column_of(li, "dj"), "2");

  // The newcomer is an administrator too, so it has to go before boss can be the last one; li has
  // level 2 and does not count.
  const auto deleted = page("boss", {{"action", "del"}, {"id", std::to_string(newcomer)}});
  EXPECT_EQ(deleted.redirect, "?");
  EXPECT_EQ(CLng(db().scalar("SELECT COUNT(*) FROM j_admin")), 2);
  EXPECT_EQ(page("boss", {{"action", "del"}, {"id", "999"}}).redirect, "?");
  EXPECT_EQ(CLng(db().scalar("SELECT COUNT(*) FROM j_admin")), 2);

  const auto last = page("boss", {{"action", "del"}, {"id", std::to_string(boss)}});
  // This refusal is a page with a message, not the redirect that even the delete of the unknown id
  // 999 gets.
  EXPECT_EQ(last.redirect, "");
  EXPECT_NE(last.body.find("不能删除最后一个管理员！"), std::string::npos);
  EXPECT_EQ(CLng(db().scalar("SELECT COUNT(*) FROM j_admin")), 2) << "the last administrator stays";
}

TEST_P(StaffAccountsPageTest, ANonAdministratorSetsItsOwnPasswordButKeepsItsLoginName) {
  // The posted name is dropped silently: the answer is the usual success message, though only the
  // password has changed.
  const auto out = save("li", std::to_string(li), "renamed", "pass99");
  EXPECT_NE(out.body.find(saved_answer), std::string::npos);
  EXPECT_EQ(column_of(li, "juser"), "li");
  EXPECT_EQ(column_of(li, "pass"), digest_of_pass99);
}

TEST_P(StaffAccountsPageTest, ASaveThatWouldStoreAnEmptyOrTakenValueStoresNothingAndSaysSo) {
  const std::string li_id = std::to_string(li);
  struct Case {
    const char* who;
    std::string id;
    const char* login_name;
    const char* password;
    const char* answer;
  };
  // A password of two blanks counts as empty, because it is trimmed first. A name is taken both
  // for a new account and for boss renaming itself to li. The last id, 99999999999, is beyond the
  // 32-bit limit of 2147483647 and has to get the same answer as the unknown 999, not an error.
  const Case cases[] = {
      {"boss", "", "", "", "用户名和密码不能为空！"},
      {"boss", "", "new", "  ", "密码不能为空！"},
      {"li", li_id, "li", "", "密码不能为空！"},
      {"boss", li_id, "", "abc123", "用户名不能为空！"},
      {"boss", "", "li", "abc123", "该用户名已被使用！"},
      {"boss", std::to_string(boss), "li", "abc123", "该用户名已被使用！"},
      {"boss", "999", "ghost", "abc123", "没有这个帐户，未作修改！"},
      {"boss", "99999999999", "ghost", "abc123", "没有这个帐户，未作修改！"},
  };
  const std::string before = accounts();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.who) + " [" + c.id + "] " + c.login_name + "/" + c.password);
    const auto out = save(c.who, c.id, c.login_name, c.password);
    EXPECT_NE(out.body.find(std::string("<BR><BR><BR><Center><a href=javascript:history.back();>") +
                            c.answer + "返回</a>"),
              std::string::npos);
    EXPECT_EQ(out.body.find("修改成功"), std::string::npos);
  }
  EXPECT_EQ(accounts(), before);

  // Has to come after the snapshot is compared, since this save succeeds and changes li's
  // password.
  EXPECT_NE(save("boss", li_id, "li", "abc123").body.find(saved_answer), std::string::npos)
      << "keeping one's own name is no clash";
}

LANTEVA_ON_BOTH_ENGINES(StaffAccountsPageTest);

}  // namespace
}  // namespace lanteva
