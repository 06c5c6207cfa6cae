// The top-up page, the credit it shares with the shop's refund, and the
// movement list.
#include "member_page.h"

#include "members/member_credit.h"

#include <gtest/gtest.h>

namespace lanteva::test_support {
namespace {

// The movement helpers look at the whole table and not at one member, so the counts below rely on
// a test starting without movements.
class TopUpTest : public MemberPageTest {
 protected:
  // The amount is passed as text so that malformed and extreme values reach the page as typed. An
  // empty type leaves the form filled in but asks for no top-up.
  PageResult top_up(std::int32_t member, const std::string& amount, const char* type = "add") const {
    return get("add", {{"type", type}}, {{"ok", "充值"}, {"j_id", std::to_string(member)}, {"zj", amount}});
  }
  long movements() const { return CLng(db().scalar("SELECT COUNT(*) FROM j_xiaofei")); }
  // The highest xiaofei_id is the latest movement. A test must read it before the next top-up, or
  // it sees the wrong row.
  db::RecordSet last_movement() const {
    return db().query("SELECT * FROM j_xiaofei ORDER BY xiaofei_id DESC LIMIT 1");
  }
};

TEST_P(TopUpTest, TopUpCreditsTheBalanceRecordsTheMovementAndShowsThePageAfterTheAlert) {
  const std::int32_t teacher = add_member({{"j_f_s", 1}, {"j_name", Variant("zhang")}, {"zj", 10.0}});
  const PageResult page = top_up(teacher, " 2.5 ");
  // The alert script comes first and the full page follows in the same answer, so the new balance
  // can be checked in this body too.
  EXPECT_TRUE(page.body.starts_with("\r\n\r\n\r\n<script language=javascript>alert('充值成功！！请点确定');"
                                    "location.href='add.asp'</script><html>"));
  // 10 plus the trimmed 2.5.
  EXPECT_EQ(CDbl(stored(teacher, "zj")), 12.5);
  EXPECT_NE(page.body.find("<td>12.5</td>"), std::string::npos) << "the list shows the new balance";

  const db::RecordSet movement = last_movement();
  EXPECT_EQ(text_of(movement["j_te_id"]), std::to_string(teacher));
  // Kind 1 is recorded under j_te_id; the column for the other kind stays null.
  EXPECT_TRUE(movement["j_st_id"].is_null());
  EXPECT_EQ(CDbl(movement["use"]), 2.5);
  // zong holds the balance after the movement, use the amount moved.
  EXPECT_EQ(CDbl(movement["zong"]), 12.5);
  // The movement list shows this value as income; a row with 1 appears there as spending.
  EXPECT_EQ(CLng(movement["leibie"]), 2);
  EXPECT_EQ(CLng(movement["reason"]), 1);
  EXPECT_EQ(text_of(movement["xf"]), "会员充值");
  EXPECT_FALSE(movement["use_time"].is_null());
}

TEST_P(TopUpTest, AmountsAndBalancesOfEveryKind) {
  struct Case {
    const char* amount;
    Variant before;
    int kind;
    double after;
    const char* id_column;  // where the movement names the member, "" nowhere
  };
  const std::vector<Case> cases = {
      {"-3", 10.0, 2, 7.0, "j_st_id"},          // a negative credit lowers the balance
      {"0", 4.0, 1, 4.0, "j_te_id"},
      {"1e2", 0.5, 1, 100.5, "j_te_id"},
      {"5", Variant::null(), 2, 5.0, "j_st_id"},  // no stored balance counts as 0
      {"7", 1.0, 0, 8.0, ""},                    // a member of no kind: no id column
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    // A new member for each case, so the balances do not add up across the cases.
    const std::int32_t member = add_member({{"j_f_s", c.kind}, {"zj", c.before}});
    EXPECT_NE(top_up(member, c.amount).body.find("充值成功"), std::string::npos);
    EXPECT_EQ(CDbl(stored(member, "zj")), c.after);
    const db::RecordSet movement = last_movement();
    EXPECT_EQ(CDbl(movement["zong"]), c.after);
    for (const char* column : {"j_te_id", "j_st_id"}) {
      // The id must stand in the expected column and nowhere else. For kind 0 the expected name is
      // empty, matches neither column, and both have to read as empty text.
      EXPECT_EQ(text_of(movement[column]), std::string(column) == c.id_column ? std::to_string(member) : "");
    }
  }
}

TEST_P(TopUpTest, RefusedTopUpsWriteNothing) {
  const std::int32_t member = add_member({{"j_f_s", 1}, {"zj", 3.0}});
  // "1,5" is refused and not read as 1.5 or 15: a comma is no part of a number here.
  for (const char* amount : {"abc", "", "1,5"}) {
    SCOPED_TRACE(amount);
    EXPECT_EQ(top_up(member, amount).body,
              "\r\n\r\n\r\n<script language=javascript>alert('充值数额必须是数字！');history.go(-1)</script>");
  }
  // The form is complete, but without type=add in the address it is ignored.
  EXPECT_EQ(top_up(member, "5", "").body.find("充值成功"), std::string::npos) << "no type=add, no top-up";
  // A member that does not exist raises an exception and gives no alert; the counts below show
  // that it left no movement either.
  EXPECT_THROW(top_up(member + 1000, "5"), std::exception);
  EXPECT_EQ(CDbl(stored(member, "zj")), 3.0);
  EXPECT_EQ(movements(), 0);
}

// Adding 0.1 a thousand times in binary floating point misses 100 by a little, so the exact
// comparison holds only if the sum is kept in decimal steps.
TEST_P(TopUpTest, TenthsAddUpExactly) {
  const std::int32_t member = add_member({{"j_f_s", 1}, {"zj", 0.0}});
  for (int n = 0; n < 1000; ++n) ASSERT_NE(top_up(member, "0.1").body.find("充值成功"), std::string::npos);
  EXPECT_EQ(CDbl(stored(member, "zj")), 100.0);
  EXPECT_EQ(CDbl(last_movement()["zong"]), 100.0);
  // 0.00005 lies halfway between 0 and 0.0001 and goes up, giving 100.0001.
  EXPECT_NE(top_up(member, "0.00005").body.find("<td>100.0001</td>"), std::string::npos)
      << "an amount is rounded half away from zero at the fourth decimal";
  // The movement stores the rounded amount, so it agrees with the change in the balance.
  EXPECT_EQ(CDbl(last_movement()["use"]), 0.0001);
}

TEST_P(TopUpTest, AmountsAndBalancesBeyondTheRangeOfMoneyAreRefusedWithNothingChanged) {
  const std::int32_t member = add_member({{"j_f_s", 2}, {"zj", 3.0}});
  struct Case {
    const char* amount;
    const char* message;
  };
  // Three refusals are told apart. A finite amount beyond 100000000000 is out of range, even by
  // 0.0001; one that is not finite counts as no number; the last amount fits by itself, but with
  // the stored 3 the balance would be 100000000002.9999.
  const Case cases[] = {
      {"1e308", "充值数额超出范围！"},
      {"9999999999999999999999", "充值数额超出范围！"},
      {"-1e12", "充值数额超出范围！"},
      {"100000000000.0001", "充值数额超出范围！"},
      {"1e999", "充值数额必须是数字！"},
      {"NaN", "充值数额必须是数字！"},
      {"inf", "充值数额必须是数字！"},
      {"-Infinity", "充值数额必须是数字！"},
      {"99999999999.9999", "充值后余额超出范围！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    EXPECT_EQ(top_up(member, c.amount).body,
              std::string("\r\n\r\n\r\n<script language=javascript>alert('") + c.message + "');history.go(-1)</script>");
  }
  EXPECT_EQ(CDbl(stored(member, "zj")), 3.0);
  EXPECT_EQ(movements(), 0);
}

TEST_P(TopUpTest, ABalanceAtTheBoundTakesNoFurtherTopUp) {
  // 0.1 below the bound, so the first top-up lands exactly on it. The bound itself is still
  // allowed.
  const std::int32_t member = add_member({{"j_f_s", 1}, {"zj", 99999999999.9}});
  EXPECT_NE(top_up(member, "0.1").body.find("<td>100000000000</td>"), std::string::npos);
  EXPECT_NE(top_up(member, "0.0001").body.find("充值后余额超出范围！"), std::string::npos);
  EXPECT_EQ(CDbl(stored(member, "zj")), db::Money::limit);
  // The top-up that reached the bound is the one movement; the refused one wrote none.
  EXPECT_EQ(movements(), 1);
  // A member at the bound is not stuck: a negative amount still goes through.
  EXPECT_NE(top_up(member, "-0.0001").body.find("<td>99999999999.9999</td>"), std::string::npos)
      << "exact to the fourth decimal up to the bound";
}

TEST_P(TopUpTest, ACreditInsideAFailedTransactionLeavesNoTrace) {
  const std::int32_t member = add_member({{"j_f_s", 2}, {"zj", 1.0}});
  // credit_member works in the caller's transaction, so a failure in a later step has to undo both
  // the balance and the movement.
  EXPECT_THROW(db().transaction([&](db::Session& session) {
    // 1 plus 4: inside the transaction the credit has really taken place, so the checks after it
    // prove a rollback and not a credit that never ran.
    EXPECT_EQ(members::credit_member(session, member, db::Money(4), "购买：书失败").balance, 5.0);
    throw std::runtime_error("the caller's next step failed");
  }),
               std::runtime_error);
  EXPECT_EQ(CDbl(stored(member, "zj")), 1.0);
  EXPECT_EQ(movements(), 0);
  db().transaction([&](db::Session& session) {
    // A missing member is reported as a result and not thrown, so it is up to the caller to look
    // at change. The transaction then commits with nothing written.
    EXPECT_EQ(members::credit_member(session, 99999, db::Money(4), "x").change, db::MoneyChange::no_row);
  });
  EXPECT_EQ(movements(), 0);
}

TEST_P(TopUpTest, NameSearchFindsTheExactMemberAndFiltersTheList) {
  // Kind 0, so this member can be reached through the name form but must not appear in the list.
  const std::int32_t exact = add_member({{"j_f_s", 0}, {"j_name", Variant("Wang")}});
  add_member({{"j_f_s", 1}, {"j_name", Variant("wangwu")}});
  add_member({{"j_f_s", 2}, {"j_name", Variant("li%")}});
  add_member({{"j_f_s", 2}, {"j_name", Variant("zhao")}});

  // Expect two ok buttons: one in the form for the exact name "Wang", and one in the list for
  // "wangwu".
  const std::string found = get("add", {{"huyan", "搜索"}, {"jname", " Wang "}}).body;
  EXPECT_NE(found.find("<input type=\"hidden\" name=\"j_id\" value=\"" + std::to_string(exact) +
                       "\"></form><font color=\"#0000FF\">给Wang账户充值</font>"),
            std::string::npos);
  // The list ignores case, never shows kind 0, and pages through the search.
  EXPECT_EQ(times_found(found, "name=\"ok\""), 2u);
  EXPECT_NE(found.find("<td>wangwu"), std::string::npos);

  const std::string missing = get("add", {{"huyan", "搜索"}, {"jname", "<x> "}}).body;
  EXPECT_NE(missing.find("<font color=\"#FF0000\">没有&lt;x&gt; 这个用户！</font>"), std::string::npos);

  // Taken as a wildcard, the % would match each name, zhao included.
  const std::string percent = get("add", {{"huyan", "搜索"}, {"jname", "%"}}).body;
  EXPECT_NE(percent.find("<td>li%"), std::string::npos);
  EXPECT_EQ(percent.find("<td>zhao"), std::string::npos) << "a typed % is a plain character";

  const std::string plain = get("add", {}).body;
  // Three members of kinds 1 and 2; the member of kind 0 is left out, and without a search there
  // is no name form.
  EXPECT_EQ(times_found(plain, "name=\"ok\""), 3u) << "teachers and students only";
}

TEST_P(TopUpTest, SearchFooterCarriesTheSearch) {
  // One more than a page holds. None is called just "张", so no extra name form disturbs the button
  // count on page 2.
  for (int n = 0; n < 21; ++n) add_member({{"j_f_s", 1}, {"j_name", Variant("张" + std::to_string(n))}});
  const std::string body = get("add", {{"huyan", "搜索"}, {"jname", "张"}}).body;
  EXPECT_NE(body.find("记录总数:21 每页20条"), std::string::npos);
  // The link to the next page has to repeat the search, or page 2 would show the unfiltered list.
  // The Chinese text is percent-encoded from its GBK bytes.
  EXPECT_NE(body.find("href=\"?page=2&amp;huyan=%CB%D1%CB%F7&amp;jname=%D5%C5\""), std::string::npos);
  EXPECT_EQ(times_found(get("add", {{"huyan", "搜索"}, {"jname", "张"}, {"page", "2"}}).body, "name=\"ok\""), 1u);
}

// Shares the helpers of TopUpTest under a name of its own.
class MovementsTest : public TopUpTest {};

TEST_P(MovementsTest, OneMembersMovementsNewestFirstInPagesOfTwenty) {
  const std::int32_t teacher = add_member({{"j_f_s", 1}, {"zj", 0.0}});
  const std::int32_t other = add_member({{"j_f_s", 2}, {"zj", 0.0}});
  // Credits of 1 to 21 leave running balances that end at 21 * 22 / 2 = 231, so amount and balance
  // together identify a row.
  for (int n = 1; n <= 21; ++n) {
    db().transaction([&](db::Session& s) { members::credit_member(s, teacher, db::Money(n), "会员充值"); });
  }
  // Belongs to another member and must not turn up in the counts below.
  db().transaction([&](db::Session& s) { members::credit_member(s, other, db::Money(1), "会员充值"); });
  // The 22nd movement, a spending of 2 that takes 231 down to 229. Being the newest, it must open
  // the first page.
  db().execute("INSERT INTO j_xiaofei (j_te_id, \"use\", zong, leibie, xf) VALUES (?, 2, 229, 1, '买书')",
               {std::to_string(teacher)});

  const std::string id = std::to_string(teacher);
  const std::string first = get("use", {{"xfid", id}, {"fs", "2"}, {"j_name", " 张<三> "}}).body;
  EXPECT_NE(first.find("<b>张&lt;三&gt;消费记录</b>"), std::string::npos);
  // fs=2 shows j_te_id in the first cell, which is filled for this teacher.
  EXPECT_EQ(times_found(first, "<tr align=\"center\"><td>" + id + "</td>"), 20u);
  EXPECT_NE(first.find("<font color=\"#CC0000\">消费</font></td><td>买书</td><td>2</td><td>229</td>"),
            std::string::npos);
  EXPECT_NE(first.find("<font color=\"#0000FF\">进帐</font></td><td>会员充值</td><td>21</td><td>231</td>"),
            std::string::npos);
  EXPECT_NE(first.find("记录总数:22 每页20条"), std::string::npos);
  EXPECT_NE(first.find("href=\"?page=2&amp;xfid=" + id + "&amp;fs=2&amp;j_name=%D5%C5%3C%C8%FD%3E\""),
            std::string::npos);

  const std::string second = get("use", {{"xfid", id}, {"fs", "2"}, {"page", "2"}}).body;
  // 22 movements less the 20 on the first page leave the two oldest credits.
  EXPECT_EQ(times_found(second, "<td>会员充值</td>"), 2u);
  EXPECT_NE(second.find("<td>会员充值</td><td>1</td><td>1</td>"), std::string::npos);

  // The other column for this kind: the same rows, with an empty id cell.
  EXPECT_EQ(times_found(get("use", {{"xfid", id}, {"fs", "1"}}).body, "<tr align=\"center\"><td></td>"), 20u);
  // xfid is compared as text without trimming, so a leading blank matches no movement.
  EXPECT_EQ(times_found(get("use", {{"xfid", " " + id}, {"fs", "2"}}).body, "<td>会员充值</td>"), 0u);
}

LANTEVA_ON_BOTH_ENGINES(TopUpTest);
// Needed besides the line above, because a derived fixture is a test suite of its own and does not
// inherit the instantiation.
LANTEVA_ON_BOTH_ENGINES(MovementsTest);

}  // namespace
}  // namespace lanteva::test_support
