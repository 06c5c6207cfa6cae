// The teacher list: its flag links, the restore of ticked accounts and the
// paging of the newest-first list.
#include "member_page.h"

#include <gtest/gtest.h>

namespace lanteva::test_support {
namespace {

class TeacherListTest : public MemberPageTest {
 protected:
  // These values are only defaults: they are put in front, so the same column in extra replaces
  // them.
  std::int32_t teacher(Columns extra = {}) const {
    extra.insert(extra.begin(), {{"j_f_s", 1}, {"j_namezhen", Variant("张老师")},
                                 {"dateandtime", Variant("2024-03-05 14:20:00")}});
    return add_member(extra);
  }
  // The rows of the list: from each "<tr align=\"center\">" that holds a check box.
  static std::size_t listed_rows(const std::string& body) { return times_found(body, "name=\"selectdel\""); }
};

// The actions set a value and do not toggle it: tj on a row already at 1 leaves 1, and norz turns
// Null into 0. Blanks around the action are dropped.
TEST_P(TeacherListTest, FlagActionsSetTheFlagAskedForWhateverItWas) {
  struct Case {
    const char* action;
    const char* column;
    Variant before;
    std::int32_t after;
  };
  const std::vector<Case> cases = {
      {"tj", "tj", std::int32_t{0}, 1},      {"notj", "tj", std::int32_t{1}, 0},
      {"rz", "rz", std::int32_t{0}, 1},      {"norz", "rz", Variant::null(), 0},
      {" tj ", "tj", std::int32_t{0}, 1},    {"tj", "tj", std::int32_t{1}, 1},
  };
  // Each case gets a fresh teacher, so a flag changed by one can't carry over to the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    const std::int32_t id = teacher({{c.column, c.before}});
    get("zcls", {{"action", c.action}, {"j_id", std::to_string(id)}});
    EXPECT_EQ(CLng(stored(id, c.column)), c.after);
  }
}

TEST_P(TeacherListTest, OtherActionsOrNoIdChangeNothing) {
  // Both flags start at 0, so a "TJ" taken as "tj", or an action applied without a readable id,
  // would show up as a 1.
  const std::int32_t id = teacher({{"tj", 0}, {"rz", 0}});
  get("zcls", {{"action", "TJ"}, {"j_id", std::to_string(id)}});
  get("zcls", {{"action", "rz"}});
  get("zcls", {{"action", "rz"}, {"j_id", "abc"}});
  EXPECT_EQ(CLng(stored(id, "tj")), 0);
  EXPECT_EQ(CLng(stored(id, "rz")), 0);
}

// Each label tells the present state while its link carries the reverse: a flag that is 1 or Null
// links to notj or norz, and a 0 links to tj or rz.
TEST_P(TeacherListTest, LabelsLinkToTheOppositeActionAndNullReadsAsSet) {
  const std::int32_t set = teacher({{"tj", Variant::null()}, {"rz", 1}, {"sex", Variant::null()}});
  const std::int32_t unset = teacher({{"tj", 0}, {"rz", 0}, {"sex", 0}, {"dldelet", Variant("closeuser")}});
  const std::string body = get("zcls", {}).body;
  const std::string s = std::to_string(set), u = std::to_string(unset);
  EXPECT_NE(body.find("<a href=\"zcls.asp?action=notj&amp;j_id=" + s + "\"><font color=\"#FF0000\">已推荐</font></a>"),
            std::string::npos);
  EXPECT_NE(body.find("<a href=\"zcls.asp?action=norz&amp;j_id=" + s + "\"><font color=\"#FF0000\">通过认证</font></a>"),
            std::string::npos);
  EXPECT_NE(body.find("<a href=\"zcls.asp?action=tj&amp;j_id=" + u + "\"><font color=\"#0099CC\">未推荐</font></a>"),
            std::string::npos);
  EXPECT_NE(body.find("<a href=\"zcls.asp?action=rz&amp;j_id=" + u + "\"><font color=\"#0099CC\">未认证</font></a>"),
            std::string::npos);
  // Newest first: the unset teacher's row comes before the other's.
  const auto unset_row = body.find("<tr align=\"center\"><td>" + u + "</td><td>张老师</td><td>男</td>");
  const auto set_row = body.find("<tr align=\"center\"><td>" + s + "</td><td>张老师</td><td>女</td>");
  // Both rows must be found before they are compared: npos is the largest value, so a missing
  // set_row would still pass the order check.
  ASSERT_NE(unset_row, std::string::npos);
  ASSERT_NE(set_row, std::string::npos);
  EXPECT_LT(unset_row, set_row);
  // Only the unset teacher was stored with closeuser; the other, with no dldelet given, shows as a
  // normal account.
  EXPECT_EQ(times_found(body, "代理关闭"), 1u);
  EXPECT_EQ(times_found(body, "<td>账号正常</td>"), 1u);
  // The time is dropped, and month and day lose their leading zeros. Both rows carry the default
  // date, hence two.
  EXPECT_EQ(times_found(body, "<td>2024-3-5</td>"), 2u);
  EXPECT_NE(body.find("<a href=\"ls_list.asp?id=" + s + "\">查看详情</a>"), std::string::npos);
}

// Restoring goes by the ticked ids alone, so a kind 2 row is opened from the teacher list as well.
TEST_P(TeacherListTest, RestoreOpensEveryTickedRowOfAnyKindWithItsAlert) {
  const std::int32_t a = teacher({{"dldelet", Variant("closeuser")}});
  const std::int32_t student = add_member({{"j_f_s", 2}, {"dldelet", Variant("closeuser")}});
  const std::int32_t untouched = teacher({{"dldelet", Variant("closeuser")}});

  PageRequest request;
  request.query = {{"action", "hfdel"}};
  // The form repeats selectdel, with one pair for each ticked row.
  request.form = {{"selectdel", std::to_string(a)}, {"selectdel", std::to_string(student)}};
  request.site_root = site_;
  const PageResult page = run_page("zcls", request);
  EXPECT_TRUE(page.body.starts_with("<script language=javascript>alert('恢复成功！')</script><script language=javascript>"));
  EXPECT_EQ(text_of(stored(a, "dldelet")), "open");
  EXPECT_EQ(text_of(stored(student, "dldelet")), "open");
  EXPECT_EQ(text_of(stored(untouched, "dldelet")), "closeuser");
  // The two rows are a and untouched; the student is restored but not listed here.
  EXPECT_EQ(listed_rows(page.body), 2u);
}

TEST_P(TeacherListTest, RestoreNeedsTheExactActionAndATickedRow) {
  const std::int32_t a = teacher({{"dldelet", Variant("closeuser")}});
  PageRequest padded;
  // The leading blank is enough to stop the restore, although the flag actions accept " tj ".
  padded.query = {{"action", " hfdel"}};
  padded.form = {{"selectdel", std::to_string(a)}};
  EXPECT_EQ(run_page("zcls", padded).body.find("恢复成功"), std::string::npos);
  EXPECT_EQ(text_of(stored(a, "dldelet")), "closeuser");

  // The action is right but nothing is ticked, so no success message may appear.
  const PageResult none = get("zcls", {{"action", "hfdel"}});
  EXPECT_EQ(none.body.find("恢复成功"), std::string::npos);
}

TEST_P(TeacherListTest, PagesOfTwentyNewestFirstWithTheFooter) {
  std::vector<std::int32_t> ids;
  // Newest first puts ids[24] down to ids[5] on page 1 and ids[4] down to ids[0] on page 2.
  for (int n = 0; n < 25; ++n) ids.push_back(teacher());
  add_member({{"j_f_s", 2}});  // students are not listed nor counted

  const std::string first = get("zcls", {}).body;
  EXPECT_EQ(listed_rows(first), 20u);
  EXPECT_NE(first.find("记录总数:25 每页20条"), std::string::npos) << first.substr(first.find("记录总数"), 200);
  EXPECT_LT(first.find("<td>" + std::to_string(ids[24]) + "</td>"), first.find("<td>" + std::to_string(ids[5]) + "</td>"));

  const std::string second = get("zcls", {{"page", "2"}}).body;
  EXPECT_EQ(listed_rows(second), 5u);
  EXPECT_NE(second.find("<td>" + std::to_string(ids[0]) + "</td>"), std::string::npos);
  EXPECT_NE(second.find("href=\"zcls.asp?page=1\""), std::string::npos);

  // A page past the end is empty here, unlike in the picture galleries, which fall back to their
  // last page. A negative page shows the first one.
  EXPECT_EQ(listed_rows(get("zcls", {{"page", "9"}}).body), 0u);
  EXPECT_EQ(listed_rows(get("zcls", {{"page", "-3"}}).body), 20u);
}

TEST_P(TeacherListTest, NoTeacherShowsTheButtonRowAndACountOfNothing) {
  // No member is stored at all, so the button and the title must not depend on there being rows.
  const std::string body = get("zcls", {}).body;
  EXPECT_EQ(listed_rows(body), 0u);
  EXPECT_NE(body.find("value=\"恢复所选\""), std::string::npos);
  EXPECT_NE(body.find("<title>老师注册资料管理</title>"), std::string::npos);
}

TEST_P(TeacherListTest, StoredTextsAreEscaped) {
  teacher({{"school", Variant("<b>一中</b>")}, {"j_namezhen", Variant("A&B")}});
  // The cell tags are part of the searched text, so each value must be escaped in full and fill
  // its cell alone.
  const std::string body = get("zcls", {}).body;
  EXPECT_NE(body.find("<td>&lt;b&gt;一中&lt;/b&gt;</td>"), std::string::npos);
  EXPECT_NE(body.find("<td>A&amp;B</td>"), std::string::npos);
}

// TEST_P cases run only once their suite is instantiated, so a new fixture needs a line like this
// too.
LANTEVA_ON_BOTH_ENGINES(TeacherListTest);

}  // namespace
}  // namespace lanteva::test_support
