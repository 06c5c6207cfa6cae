/*
 * Exercises the staff page for a single agent: recharging, opening the agency for some months,
 * resetting the password and editing the sub-site. Each action is chosen by a query parameter or
 * form field, and its result is read from the script the page prints and from the account and
 * ledger rows. Balance and ledger are checked together, so a refused action must leave both alone.
 * The last test runs recharges in parallel to show that no update is lost. Exact times rest on a
 * clock fixed at 2024-5-10 14:30.
 */
#include "agents/agent_pages.h"

#include "frame/md5.h"
#include "support/deadline.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace lanteva {
namespace {

using test_support::PageResult;
using test_support::TextPairs;
using test_support::add_staff_account;

// Adds one helper to the shared fixture of the same name; the qualified base name keeps the two
// apart.
class AgentPageTest : public test_support::AgentPageTest {
 protected:
  // Returns what the page prints between the opening body tag and the first link element, which is
  // where the actions' scripts appear. It is empty when no action printed anything. The body tag
  // must be in the page exactly as written here.
  std::string script_after_head(const PageResult& page) {
    const std::string body_tag = "<body background=\"images/bg.gif\">\n";
    const std::string rest = page.body.substr(page.body.find(body_tag) + body_tag.size());
    return rest.substr(0, rest.find("<link"));
  }
};

TEST_P(AgentPageTest, RechargeAddsTheParsedAmountAndBooksItUnderTheAgentsOwnIdAndRegion) {
  const auto agent = add_agent("张三", 50);
  const std::string id = std::to_string(agent);
  // "0" + id names the same agent; the ledger holds the canonical id, and the
  // region comes from the account, not from the posted hidden fields.
  const auto page = visit("admin_dlzn", {{"dlcz", "0" + id}}, {{"czje", "200"}, {"sheng", "北京"}});
  EXPECT_EQ(script_after_head(page),
            "<script language=javascript>alert('充值成功!');location.href='dlzn.asp?id=" + id + "'</script>");
  EXPECT_EQ(balance(agent), "250");
  // The ledger line holds the agent's id, its three region parts, the amount, a kind, a note and
  // the time. Recharges are booked as jz and openings as cz.
  EXPECT_EQ(ledger(), id + " 上海 上海 浦东 200 jz 充值：200元 2024-5-10 14:30:00\n");

  // Zero is a valid amount: it leaves the balance alone but still gets a ledger row.
  visit("admin_dlzn", {{"dlcz", id}}, {{"czje", "0"}});
  EXPECT_EQ(balance(agent), "250");
  EXPECT_EQ(text_of(value("SELECT COUNT(*) FROM j_pmoney WHERE money = 0 AND jc = 'jz'")), "1");
}

TEST_P(AgentPageTest, RechargeRefusesNegativeAndNonNumericAmountsAndStaffAccounts) {
  const auto agent = add_agent("张三", 50);
  const auto staff = add_staff_account(db(), "clerk", "3");
  // Each pair is an account and an amount. The first two fail on the amount, the last two because
  // the account is a staff one or no number at all.
  const TextPairs refused = {
      {std::to_string(agent), "-500"}, {std::to_string(agent), "abc"}, {std::to_string(staff), "10"}, {"x1", "10"}};
  for (const auto& [who, amount] : refused) {
    const auto page = visit("admin_dlzn", {{"dlcz", who}}, {{"czje", amount}});
    EXPECT_NE(page.body.find("history.go(-1)"), std::string::npos) << who << " " << amount;
    EXPECT_EQ(page.body.find("充值成功"), std::string::npos) << who << " " << amount;
  }
  EXPECT_EQ(balance(agent), "50");
  EXPECT_EQ(text_of(value("SELECT adje FROM j_admin WHERE id = ?", {Variant(static_cast<std::int32_t>(staff))})), "0");
  EXPECT_EQ(ledger(), "");
}

TEST_P(AgentPageTest, RechargeStopsAtTheLargestBalanceTheColumnHolds) {
  const auto agent = add_agent("张三", 2147483600);
  const std::string id = std::to_string(agent);
  // 2147483600 + 47 is 2147483647, the largest 32-bit signed value, and is still accepted. One
  // yuan more is refused, and only the first recharge is booked.
  EXPECT_NE(visit("admin_dlzn", {{"dlcz", id}}, {{"czje", "47"}}).body.find("充值成功!"), std::string::npos);
  EXPECT_NE(visit("admin_dlzn", {{"dlcz", id}}, {{"czje", "1"}}).body.find("alert('充值后余额超出上限！');history.go(-1)"),
            std::string::npos);
  EXPECT_EQ(balance(agent), "2147483647");
  EXPECT_EQ(text_of(value("SELECT COUNT(*) FROM j_pmoney")), "1");
}

TEST_P(AgentPageTest, OpeningPaysTheMonthlyFeeAndRunsThePeriodOnFromTheStoredEnd) {
  const auto fresh = add_agent("新", 300);
  const auto active = add_agent("旧", 100);
  const auto lapsed = add_agent("过", 100);
  // One period still has 10 days to run and the other ended 40 days ago, which covers both sides
  // of extending from a stored end.
  open_until(active, days_from_now(-20), days_from_now(10));
  open_until(lapsed, days_from_now(-70), days_from_now(-40));

  const auto page = visit("admin_dlzn", {{"dlkd", std::to_string(fresh)}}, {{"gm", "3"}});
  EXPECT_EQ(script_after_head(page), "<script language=javascript>alert('开通成功!');location.href='dlzn.asp?id=" +
                                         std::to_string(fresh) + "'</script>");
  visit("admin_dlzn", {{"dlkd", std::to_string(active)}}, {{"gm", "1"}});
  visit("admin_dlzn", {{"dlkd", std::to_string(lapsed)}}, {{"gm", "1"}});

  // Gives balance, open flag, start and end as one line, so each agent's whole state is compared
  // at once.
  const auto period = [&](std::int32_t agent) {
    auto row = db().query("SELECT adje, addlkey, adtimea, adtimeb FROM j_admin WHERE id = ?", {Variant(agent)});
    return text_of(row["adje"]) + " " + text_of(row["addlkey"]) + " " + text_of(row["adtimea"]) + " " +
           text_of(row["adtimeb"]);
  };
  // Three months cost 300 and last 90 days, a month being 30 days, so a first opening on May 10
  // ends on August 8.
  EXPECT_EQ(period(fresh), "0 1 2024-5-10 14:30:00 2024-8-8 14:30:00");    // balance equal to the cost
  EXPECT_EQ(period(active), "0 1 2024-5-10 14:30:00 2024-6-19 14:30:00");  // 10 + 30 days ahead
  // The stored end was 40 days back, and 30 days more bring it to April 30. The start is set to
  // the present even so, which leaves it after the end.
  EXPECT_EQ(period(lapsed), "0 1 2024-5-10 14:30:00 2024-4-30 14:30:00");  // still 10 days past
  EXPECT_EQ(ledger().substr(0, ledger().find('\n')),
            std::to_string(fresh) + " 上海 上海 浦东 300 cz 开通代理用去：300元 2024-5-10 14:30:00");

  const auto lapsed_page = visit("admin_dlzn", {{"id", std::to_string(lapsed)}});
  // The day count is shown as a negative number once the end has passed.
  EXPECT_NE(lapsed_page.body.find("2024-5-10至2024-4-30<span class=\"STYLE1\">-10天到期</span>"), std::string::npos);
}

TEST_P(AgentPageTest, OpeningRefusesATooSmallBalanceAndMonthsOutsideOneToTwelve) {
  const auto agent = add_agent("张三", 250);
  // Three months would cost 300 against a balance of 250.
  const auto page = visit("admin_dlzn", {{"dlkd", std::to_string(agent)}}, {{"gm", "3"}});
  EXPECT_EQ(script_after_head(page),
            "<script>alert('金额太少！');location.href=\"javascript:history.back()\";</script>");
  for (const char* months : {"0", "-2", "13", "x"}) {
    const auto refused = visit("admin_dlzn", {{"dlkd", std::to_string(agent)}}, {{"gm", months}});
    // The alert for a small balance goes back with history.back(), so history.go(-1) shows that
    // the month count itself was refused.
    EXPECT_NE(refused.body.find("history.go(-1)"), std::string::npos) << months;
  }
  // "不开通" sends an empty month count: no action at all.
  EXPECT_EQ(script_after_head(visit("admin_dlzn", {{"dlkd", std::to_string(agent)}}, {{"gm", ""}})), "");
  EXPECT_EQ(balance(agent), "250");
  EXPECT_EQ(text_of(value("SELECT addlkey FROM j_admin WHERE id = ?", {Variant(agent)})), "0");
  EXPECT_EQ(ledger(), "");
}

TEST_P(AgentPageTest, ARechargeAndAnOpeningInOneRequestRunInThatOrder) {
  const auto agent = add_agent("张三", 50);
  const std::string id = std::to_string(agent);
  // Neither order gives the same result: 50 recharged onto 50 just covers one month's fee of 100,
  // while opening first would fail for lack of money.
  const auto page = visit("admin_dlzn", {{"dlcz", id}, {"dlkd", id}}, {{"czje", "50"}, {"gm", "1"}});
  EXPECT_NE(page.body.find("充值成功!"), std::string::npos);
  EXPECT_NE(page.body.find("开通成功!"), std::string::npos);
  EXPECT_EQ(balance(agent), "0");
}

TEST_P(AgentPageTest, PasswordResetStoresTheDigestOfTheTrimmedPasswordOfAnAgentOnly) {
  const auto agent = add_agent("张三");
  const auto staff = static_cast<std::int32_t>(add_staff_account(db(), "clerk", "3", "secret"));
  const auto page = visit("admin_dlzn", {{"pasid", std::to_string(agent)}}, {{"ppss", "  abc123 "}});
  EXPECT_EQ(script_after_head(page),
            "<script language=javascript>alert('修改新密码成功！！请点确定');location.href='dlzn.asp?id=" +
                std::to_string(agent) + "'</script>");
  // The digest is written out instead of computed with md5_digest, so the stored value is checked
  // independently of that function.
  EXPECT_EQ(text_of(value("SELECT pass FROM j_admin WHERE id = ?", {Variant(agent)})),
            "e99a18c428cb38d5f260853678922e03");

  // Two resets that must change nothing: one aimed at a staff account, one with only four
  // characters.
  visit("admin_dlzn", {{"pasid", std::to_string(staff)}}, {{"ppss", "hacked1"}});
  visit("admin_dlzn", {{"pasid", std::to_string(agent)}}, {{"ppss", "abcd"}});
  EXPECT_EQ(text_of(value("SELECT pass FROM j_admin WHERE id = ?", {Variant(staff)})), frame::md5_digest("secret"));
  EXPECT_EQ(text_of(value("SELECT pass FROM j_admin WHERE id = ?", {Variant(agent)})),
            "e99a18c428cb38d5f260853678922e03");
}

TEST_P(AgentPageTest, TheAgentsPageShowsFeeBalanceStateAndEscapedDetails) {
  const auto agent = add_agent("<b>李</b>", 80);
  const std::string id = std::to_string(agent);
  auto page = visit("admin_dlzn", {{"id", id}});
  EXPECT_NE(page.body.find("一个月100元。没有开通的账号，系统会在30天后删除。"), std::string::npos);
  EXPECT_NE(page.body.find("还有80元可用 。"), std::string::npos);
  EXPECT_NE(page.body.find("<span class=\"STYLE2\">你还没有开通。</span>"), std::string::npos);
  EXPECT_NE(page.body.find("&lt;b&gt;李&lt;/b&gt;"), std::string::npos);
  // The raw markup must be absent as well, since an escaped copy alone would not rule out an
  // unescaped one elsewhere on the page.
  EXPECT_EQ(page.body.find("<b>李</b>"), std::string::npos);
  EXPECT_NE(page.body.find("action=\"dlzn.asp?dlkd=" + id + "\""), std::string::npos);
  EXPECT_NE(page.body.find("action=\"dlzn.asp?dlcz=" + id + "\""), std::string::npos);
  EXPECT_NE(page.body.find("action=\"dlzn.asp?pasid=" + id + "\""), std::string::npos);
  EXPECT_EQ(page.body.find("name=\"ok\""), std::string::npos);  // no sub-site row, no form

  // The end lies later on the current day, which counts as 0 days left; the hour is not shown.
  open_until(agent, days_from_now(-3), *DateTime::from_parts(2024, 5, 10, 23, 0, 0));
  page = visit("admin_dlzn", {{"id", id}});
  EXPECT_NE(page.body.find("2024-5-7至2024-5-10<span class=\"STYLE1\">0天到期</span>"), std::string::npos);

  // A staff account or a text is no agent: the head alone.
  const auto staff = add_staff_account(db(), "clerk", "3");
  // The second value starts with a digit but is not a number as a whole, so it must not be read as
  // agent 1.
  for (const std::string& other : {std::to_string(staff), std::string("1 or 1=1")}) {
    EXPECT_EQ(visit("admin_dlzn", {{"id", other}}).body.find("代 理 详 情"), std::string::npos) << other;
  }
}

TEST_P(AgentPageTest, SubSiteFormShowsTheRowAndSavesTrimmedValuesUnderAUniquePrefix) {
  const auto agent = add_agent("张三");
  const std::string id = std::to_string(agent);
  const auto webid = add_sub_site(id, "zhang");
  // Another owner's row occupies this prefix for the uniqueness check below.
  add_sub_site("999", "taken");
  auto page = visit("admin_dlzn", {{"id", id}});
  EXPECT_NE(page.body.find("<input name=\"webdlurl\" type=\"text\" size=\"10\" id=\"textfield\" value=\"zhang\"> .example.com"),
            std::string::npos);
  EXPECT_NE(page.body.find("学员好评加点：</td><td><input name=\"webpina\" type=\"text\" size=\"5\" value=\"3\""),
            std::string::npos);

  // The caption counts only with its outer blanks, while the other values are trimmed before
  // saving. Later steps change entries by position: 0 is the caption and 2 the prefix.
  TextPairs form = {{"ok", " 设 置 "}, {"webpina", " 7 "}, {"webdlurl", " shanghai1 "}, {"webqq", "12345"}};
  page = visit("admin_dlzn", {{"id", id}}, form);
  EXPECT_EQ(script_after_head(page),
            "<script language=javascript>alert('修改成功');location.href='dlzn.asp?id=" + id + "'</script>");
  const auto saved = [&] {
    auto row = db().query("SELECT webpina, webdlurl, webqq, webtel, webdlid FROM j_web WHERE webid = ?",
                          {Variant(static_cast<std::int32_t>(webid))});
    return text_of(row["webpina"]) + "|" + text_of(row["webdlurl"]) + "|" + text_of(row["webqq"]) + "|" +
           text_of(row["webtel"]) + "|" + text_of(row["webdlid"]);
  };
  // The field that was not posted ends up empty, and the owner's id is kept.
  EXPECT_EQ(saved(), "7|shanghai1|12345||" + id);

  // A prefix in use, the name www, one with capitals and an underscore, and an empty one are each
  // refused.
  for (const char* prefix : {"taken", "www", "Bad_Name", ""}) {
    form[2].second = prefix;
    page = visit("admin_dlzn", {{"id", id}}, form);
    EXPECT_NE(page.body.find("history.go(-1)"), std::string::npos) << prefix;
  }
  // This prefix would be accepted, so only the caption can be what prevents the save.
  form[2].second = "other";
  form[0].second = "设 置";  // not the exact caption
  visit("admin_dlzn", {{"id", id}}, form);
  EXPECT_EQ(saved(), "7|shanghai1|12345||" + id);
}

TEST_P(AgentPageTest, ConcurrentRechargesOfOneAgentSumExactly) {
  const auto agent = add_agent("张三");
  constexpr int threads = 6, each = 5;
  // The time limit turns a deadlock between recharges into a failed test instead of a hanging one.
  ASSERT_TRUE(test_support::finishes_within(std::chrono::seconds(60), [&] {
    std::vector<std::thread> running;
    for (int t = 0; t < threads; ++t) {
      running.emplace_back([&] {
        for (int i = 0; i < each; ++i) visit("admin_dlzn", {{"dlcz", std::to_string(agent)}}, {{"czje", "7"}});
      });
    }
    // Each thread has to be joined before the vector goes out of scope, as destroying a joinable
    // std::thread ends the program.
    for (auto& thread : running) thread.join();
  }));
  // 6 * 5 * 7 = 210. If two recharges read the same balance and both wrote back, the sum would
  // fall short by 7, although the ledger might still count 30 rows.
  EXPECT_EQ(balance(agent), std::to_string(threads * each * 7));
  EXPECT_EQ(text_of(value("SELECT COUNT(*) FROM j_pmoney")), std::to_string(threads * each));
}

LANTEVA_ON_BOTH_ENGINES(AgentPageTest);

}  // namespace
}  // namespace lanteva
