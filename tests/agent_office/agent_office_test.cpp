/*
 * Runs the pages an agent uses after signing in against a test database and compares the redirect,
 * the HTML and the stored rows with fixed expectations. The fixture creates one agent with a
 * balance of 200 and a matching session, and requests go through as_agent, which can swap in
 * another visitor. The checks read tables directly rather than trusting the page text alone.
 * Several tests depend on the order of their requests, because a withdrawal request, a changed
 * password or a remembered province carries over to the next request.
 */
#include "agents/agent_pages.h"
#include "frame/md5.h"

#include <gtest/gtest.h>

namespace lanteva {
namespace {

using test_support::PageResult;
using test_support::TextPairs;

// Shared state is the agent's id and its session. Pages may write to the session, so later
// requests in a test see what earlier ones left there.
class AgentOfficeTest : public test_support::AgentPageTest {
 protected:
  void SetUp() override {
    AgentPageTest::SetUp();
    // A skip raised in the base SetUp does not end this function, so it has to return before
    // touching the database.
    if (IsSkipped()) return;
    // The tests rely on this rate: 8 appears as 0.8 in the page script and turns a withdrawal of
    // 100 into 80 in cash.
    db().execute("UPDATE j_web SET webbl = '8' WHERE sysid = 1");
    agent = add_agent("王", 200);
    session = test_support::agent_session(db(), agent);
  }

  PageResult as_agent(const char* method, const TextPairs& query, const TextPairs& form = {},
                      std::shared_ptr<host::SessionState> visitor = nullptr) const {
    test_support::PageRequest request;
    request.query = query;
    request.form = form;
    // A null visitor stands for the fixture's own agent, so only tests about other visitors need
    // to pass a session.
    return run_page(method, request, visitor ? visitor : session);
  }
  // Posts a withdrawal whose xianjin is 1 and whose bank name is padded with blanks. Neither may
  // reach the table as sent: the stored cash has to be worked out by the page, and the bank name
  // trimmed. The amount is text so that padded or malformed input can be posted.
  PageResult file(const std::string& amount, const char* caption = "提 现") const {
    return as_agent("shdl", {{"action", "tianx"}},
                    {{"txj", caption}, {"tianye", amount}, {"xianjin", "1"}, {"kaihuhang", " 工商银行 "}, {"zhanghao", "62220001"}});
  }
  // The agent's request as "tianye xianjin kaihuhang zhanghao tian", "" when none.
  std::string request_of(std::int32_t owner) const {
    auto row = db().query("SELECT * FROM j_tian WHERE dl_id = ?", {Variant(owner)});
    if (row.eof()) return "";
    std::string text;
    // Each column is followed by a blank, so expected strings end in one too, as in "100 80 工商银行
    // 62220001 no ".
    for (const char* column : {"tianye", "xianjin", "kaihuhang", "zhanghao", "tian"}) text += text_of(row[column]) + " ";
    return text;
  }
  std::string pass_of(std::int32_t owner) const {
    return text_of(value("SELECT pass FROM j_admin WHERE id = ?", {Variant(owner)}));
  }

  std::int32_t agent = 0;
  std::shared_ptr<host::SessionState> session;
};

TEST_P(AgentOfficeTest, SignInTestNeedsTheSessionsAgentRowAsItWasSignedIn) {
  // Starts from a valid session and overwrites one key, so each visitor below fails for one reason
  // alone.
  const auto with = [&](const char* key, const Variant& stored) {
    auto visitor = test_support::agent_session(db(), agent);
    visitor->set(key, stored);
    return visitor;
  };
  const std::vector<std::pair<std::string, std::shared_ptr<host::SessionState>>> visitors = {
      {"no session", test_support::make_test_session()},
      {"no duser", with("duser", Variant(""))},
      {"no dpass", with("dpass", Variant(""))},
      {"no duserid", with("duserid", Variant(""))},
      {"another login name", with("duser", Variant("u_李"))},
      {"the password itself", with("dpass", Variant("pw"))},
  };
  for (const auto& [what, visitor] : visitors) {
    for (const char* method : {"shdl", "yuyuedl"}) {
      const PageResult page = as_agent(method, {{"pasid", "1"}, {"ppss", "newpass"}}, {}, visitor);
      EXPECT_EQ(page.redirect, "inddl.asp?id=0") << what << " " << method;
      EXPECT_EQ(page.body, "") << what;
    }
  }
  // After six visitors tried both pages, the stored password is still the original one.
  EXPECT_EQ(pass_of(agent), frame::md5_digest("pw"));

  // The untouched session works first, which shows that the redirect afterwards comes from the
  // changed row. Sign-in is therefore tested against the database on each of these requests, not
  // only when the session starts.
  EXPECT_EQ(as_agent("shdl", {}).status, 200);
  db().execute("UPDATE j_admin SET pass = ? WHERE id = ?", {Variant(frame::md5_digest("changed")), Variant(agent)});
  EXPECT_EQ(as_agent("shdl", {}).redirect, "inddl.asp?id=0");
  const auto other = add_agent("李");
  // The session is built while the account still exists, then outlives it.
  auto deleted = test_support::agent_session(db(), other);
  db().execute("DELETE FROM j_admin WHERE id = ?", {Variant(other)});
  EXPECT_EQ(as_agent("yuyuedl", {}, {}, deleted).redirect, "inddl.asp?id=0");
}

TEST_P(AgentOfficeTest, DashboardShowsTheAccountPeriodAndRules) {
  // Markup characters go into both fields to show that text is escaped: the name appears as
  // &lt;王&gt; and the quote in the mail address as &quot;, which keeps it inside its attribute.
  db().execute("UPDATE j_admin SET adname = '<王>', admail = 'a\"b@x.cn' WHERE id = ?", {Variant(agent)});
  const PageResult closed = as_agent("shdl", {});
  for (const std::string& part : std::vector<std::string>{"一个城市区域只能有一个代理，代理收费标准：一个月100元。没有开通的账号，系统会在30天后删除，谢谢合作。",
        "<font color=\"#FF0000\">你还有200元可用 。</font>", "<span class=\"STYLE7\">你还没有开通。</span>",
        "<td>上海省</td>", "action=\"shdl.asp?pasid=" + std::to_string(agent) + "\"",
        "<input name=\"adname\" type=\"text\" value=\"&lt;王&gt;\">", "value=\"a&quot;b@x.cn\"",
        "<li>代理充值，本站打8折优惠。代理提现，是安8折反还现金。</li>",
        "<li>当你的代理到期，请尽快开通，本站会在30天后，自动删除无效账号。\u3000</li>", "var rate = 0.8;",
        "var balance = 200;", "function chkinput(form)"}) {
    EXPECT_NE(closed.body.find(part), std::string::npos) << part;
  }
  // The plain page does not carry the withdrawal form.
  EXPECT_EQ(closed.body.find("name=\"txform\""), std::string::npos);

  // An agency that has ended shows its period as stored, with no warning.
  open_until(agent, *DateTime::from_parts(2024, 3, 1, 9, 5, 0), *DateTime::from_parts(2024, 4, 1));
  // Dates print without leading zeros, and a time of midnight is dropped, so the start keeps
  // 9:05:00 while the end is a bare date.
  EXPECT_NE(as_agent("shdl", {}).body.find("<span class=\"STYLE7\">2024-3-1 9:05:00至2024-4-1</span>"), std::string::npos);
  // The action name matches regardless of case, unlike the delete command on the bookings page,
  // where DELET does nothing.
  EXPECT_NE(as_agent("shdl", {{"action", "TIANX"}}).body.find("重 要 说 明"), std::string::npos);
}

TEST_P(AgentOfficeTest, PasswordChangeStoresTheTrimmedDigestOnTheAgentsOwnRow) {
  const auto other = add_agent("李");
  // An empty password field is no change request: the page answers normally and the digest stays.
  EXPECT_EQ(as_agent("shdl", {{"pasid", std::to_string(agent)}}, {{"ppss", ""}}).status, 200);
  // Both values are five characters long as posted but shorter once trimmed, so the minimum has to
  // be applied after trimming.
  for (const char* blanks : {"     ", " abc "}) {
    EXPECT_EQ(as_agent("shdl", {{"pasid", std::to_string(agent)}}, {{"ppss", blanks}}).body,
              "<script language=javascript>alert('密码不得低于5位');history.go(-1)</script>");
  }
  EXPECT_EQ(pass_of(agent), frame::md5_digest("pw"));

  // The posted pasid names the other agent, yet the row that changes is the one belonging to the
  // session. The new password has exactly five characters after trimming, the shortest length
  // accepted.
  const PageResult changed = as_agent("shdl", {{"pasid", std::to_string(other)}}, {{"ppss", " 新密码12 "}});
  EXPECT_EQ(changed.redirect, "fh.asp");
  EXPECT_EQ(pass_of(agent), frame::md5_digest("新密码12"));
  EXPECT_EQ(pass_of(other), frame::md5_digest("pw"));
  // Sign-in compares the session's digest with the row, so changing the password has to renew the
  // digest in the session as well, or this request would be redirected.
  EXPECT_EQ(as_agent("shdl", {}).status, 200);  // this session goes on
}

TEST_P(AgentOfficeTest, ProvinceRememberedForTheSession) {
  as_agent("shdl", {{"sheng", "江苏"}});
  EXPECT_EQ(text_of(session->get("sheng2")), "江苏");
  // A city alone leaves the remembered province as it was.
  as_agent("shdl", {{"chenshi", "南京"}});
  EXPECT_EQ(text_of(session->get("sheng2")), "江苏");
  // With neither parameter the value goes back to 上海, the province this agent's products are also
  // stored under.
  as_agent("shdl", {});
  EXPECT_EQ(text_of(session->get("sheng2")), "上海");
}

TEST_P(AgentOfficeTest, WithdrawalPaysCashAtTheAgentsRateOncePerAgent) {
  // The caption without its inner blank is not the submit button's text, so nothing is filed and
  // no alert appears.
  EXPECT_EQ(file("100", "提现").body.find("<script>alert"), std::string::npos);
  EXPECT_EQ(request_of(agent), "");

  // Blanks around the caption and the amount are trimmed. The cash is 100 * 0.8 = 80, and the full
  // 100 leaves the balance of 200 at the moment of filing.
  const PageResult filed = file(" 100 ", " 提 现 ");
  EXPECT_EQ(request_of(agent), "100 80 工商银行 62220001 no ");
  EXPECT_EQ(balance(agent), "100");
  EXPECT_EQ(text_of(value("SELECT tiantime FROM j_tian")), "2024-5-10 14:30:00");
  EXPECT_NE(filed.body.find("<input name=\"tianye\" type=\"text\" value=\"100\""), std::string::npos);
  EXPECT_NE(filed.body.find("var balance = 200;"), std::string::npos);  // the balance read before the cut

  // An agent may have one request at a time. The second is refused before any money moves, so the
  // balance stays at 100.
  EXPECT_NE(file("10").body.find("<script>alert('你已提取交，不可修改！');</script>"), std::string::npos);
  EXPECT_EQ(balance(agent), "100");

  // The balance must stay above the amount; cash is cut to whole yuan.
  db().execute("UPDATE j_web SET webbl = '7' WHERE sysid = 1");
  // Each case gives the starting balance, the posted amount, the expected request and the balance
  // left. At rate 7, 99 gives 69.3 and is cut to 69. For 90 the product in binary floating point
  // lies just under 63, so the cut gives 62. The amount 12.5 is first cut to 12, which gives 8 in
  // cash and leaves 88. Zero is accepted, while a negative or non-numeric amount files nothing.
  const std::vector<std::tuple<int, std::string, std::string, std::string>> cases = {
      {100, "100", "", "100"}, {100, "99", "99 69 工商银行 62220001 no ", "1"}, {100, "90", "90 62 工商银行 62220001 no ", "10"},
      {5, "0", "0 0 工商银行 62220001 no ", "5"}, {100, "12.5", "12 8 工商银行 62220001 no ", "88"}, {100, "-1", "", "100"},
      {100, "x", "", "100"}};
  for (const auto& [start, amount, stored, left] : cases) {
    // A fresh agent per case is needed because an earlier request would block the next one.
    const auto owner = add_agent("a" + amount, start);
    auto visitor = test_support::agent_session(db(), owner);
    const PageResult page = as_agent("shdl", {{"action", "tianx"}}, {{"txj", "提 现"}, {"tianye", amount}, {"kaihuhang", "工商银行"}, {"zhanghao", "62220001"}}, visitor);
    EXPECT_EQ(request_of(owner), stored) << amount;
    EXPECT_EQ(balance(owner), left) << amount;
    // Here the amount equals the balance, the boundary that must be refused with this message.
    if (amount == "100") {
      EXPECT_NE(page.body.find("<script language=javascript>alert('账户金额不足！');location.href='?action=tianx'</script>"),
                std::string::npos);
    }
  }
}

TEST_P(AgentOfficeTest, ReceiptConfirmedOnlyOnceTheRequestIsRemitted) {
  file("100");
  const std::string id = text_of(value("SELECT id FROM j_tian WHERE dl_id = ?", {Variant(agent)}));
  const TextPairs confirm{{"action", "tianx"}, {"delet", "ok"}, {"id", id}};
  // Confirming before the remittance must leave the row in place.
  as_agent("shdl", confirm);
  EXPECT_EQ(request_of(agent), "100 80 工商银行 62220001 no ");  // still pending: its money stays traceable

  const auto other = add_agent("李", 50);
  auto other_session = test_support::agent_session(db(), other);
  // The request becomes remitted through the admin_dltian page; only then can its owner confirm
  // it.
  visit("admin_dltian", {{"action", "ok"}, {"id", id}});
  // Another agent confirms with the same id. The row must survive, which the next request shows by
  // still reporting 80 yuan remitted.
  as_agent("shdl", confirm, {}, other_session);
  const PageResult remitted = as_agent("shdl", {{"action", "tianx"}});
  EXPECT_NE(remitted.body.find("<span class=\"STYLE8\">处理成功！提现金额：80元，已汇出，请查收！</span>"), std::string::npos);
  EXPECT_NE(remitted.body.find("onclick=\"window.location='?action=tianx&amp;delet=ok&amp;id=" + id + "'\""), std::string::npos);
  // A remitted request still blocks a new one until its receipt is confirmed.
  EXPECT_NE(file("10").body.find("你已提取交，不可修改！"), std::string::npos);

  const PageResult confirmed = as_agent("shdl", confirm);
  EXPECT_EQ(request_of(agent), "");
  EXPECT_NE(confirmed.body.find("<input name=\"tianye\" type=\"text\" value=\"\""), std::string::npos);
  // Confirming deletes the request without touching the balance, and repeating it finds no row and
  // changes nothing.
  EXPECT_EQ(balance(agent), "100");
  as_agent("shdl", confirm);
  EXPECT_EQ(balance(agent), "100");
}

TEST_P(AgentOfficeTest, AreaBookingsListAndDeleteOnlyTheAgentsArea) {
  // Inserts a booking with a teacher or a student as sender. A zero id also zeroes the matching
  // receiver, so each row is filled on one side only. The new mail_id is returned for the delete
  // links.
  const auto booking = [&](int teacher, int student, const char* district) {
    return db().insert("INSERT INTO j_mail (teacher_from, student_receive, student_from, teacher_receive, agree, sendtime, chshi, chqy) "
                       "VALUES (?, ?, ?, ?, 1, ?, '上海', ?)",
                       {Variant(teacher), Variant(teacher ? 200 : 0), Variant(student), Variant(student ? 400 : 0),
                        Variant(now()), Variant(district)},
                       "mail_id");
  };
  const auto own = booking(101, 0, "浦东");
  const auto own_student = booking(0, 301, "浦东");
  const auto elsewhere = booking(102, 0, "徐汇");

  const PageResult page = as_agent("yuyuedl", {});
  EXPECT_NE(page.body.find("<a href=\"ls_list.asp?id=101\">101</a>"), std::string::npos);
  EXPECT_NE(page.body.find("<a href=\"xs_list.asp?id=301\">301</a>"), std::string::npos);
  // This searches the whole page for the digits, so unrelated text containing 102 would also fail
  // it.
  EXPECT_EQ(page.body.find("102"), std::string::npos);
  EXPECT_NE(page.body.find("yuyuedl.asp?del=delet&amp;id=" + std::to_string(own) + "\""), std::string::npos);
  EXPECT_NE(page.body.find("<body background=\"/vemo/admin_denglu/images/bg.gif\">"), std::string::npos);
  EXPECT_NE(page.body.find("background=\"/vemo/admin_denglu/images/lydown.gif\""), std::string::npos);

  // Neither request may delete: the first booking lies in another district, and the second command
  // is in the wrong case. All three rows remain.
  as_agent("yuyuedl", {{"del", "delet"}, {"id", std::to_string(elsewhere)}});
  as_agent("yuyuedl", {{"del", "DELET"}, {"id", std::to_string(own_student)}});
  EXPECT_EQ(text_of(value("SELECT COUNT(*) FROM j_mail")), "3");
  // Blanks around the command are trimmed, so this one does delete.
  const PageResult after = as_agent("yuyuedl", {{"del", " delet "}, {"id", std::to_string(own)}});
  EXPECT_EQ(text_of(value("SELECT COUNT(*) FROM j_mail")), "2");
  EXPECT_EQ(after.body.find("ls_list.asp?id=101"), std::string::npos);
}

TEST_P(AgentOfficeTest, AnAgentsProductCarriesTheAgentsRegionAndIdAndTakenNamesAreRefused) {
  db().execute("INSERT INTO j_psort (sort_name) VALUES ('文具')");
  const TextPairs product = {{"product_name", " 铅笔盒 "}, {"sort_name", "文具"}, {"price", "1"}};
  const PageResult form = as_agent("addproduct", {{"sor", "文具"}});
  EXPECT_NE(form.body.find("action=\"?action=add\""), std::string::npos);
  // The category in the link is percent-encoded from its GBK bytes, two per character, while the
  // option's label stays readable text.
  EXPECT_NE(form.body.find("<option value=\"addproduct.asp?sor=%CE%C4%BE%DF\" selected>文具</option>"),
            std::string::npos);
  EXPECT_NE(form.body.find("/vemo/fzdl/images/admin_bg_1.gif"), std::string::npos);

  as_agent("addproduct", {{"action", "add"}}, product);
  const auto stored = db().query("SELECT product_name, sheng, chenshi, chqy, dlid FROM j_product");
  ASSERT_FALSE(stored.eof());
  EXPECT_EQ(text_of(stored["product_name"]), "铅笔盒");
  // No region or owner was posted, so these values have to come from the signed-in agent's
  // account.
  EXPECT_EQ(text_of(stored["sheng"]) + " " + text_of(stored["chenshi"]) + " " + text_of(stored["chqy"]), "上海 上海 浦东");
  EXPECT_EQ(text_of(stored["dlid"]), std::to_string(agent));

  const PageResult taken = as_agent("addproduct", {{"action", "add"}}, product);
  EXPECT_NE(taken.body.find("商品名已经存在"), std::string::npos);
  // The name is a new one, so the missing sign-in, not the check for taken names, has to be what
  // stops this product.
  as_agent("addproduct", {{"action", "add"}}, {{"product_name", "钢笔"}}, test_support::make_test_session());
  EXPECT_EQ(text_of(value("SELECT COUNT(*) FROM j_product")), "1") << "a visitor who is no agent stores nothing";
}

LANTEVA_ON_BOTH_ENGINES(AgentOfficeTest);

}  // namespace
}  // namespace lanteva
