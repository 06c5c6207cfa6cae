// The student list with its one-click deletion and the student record.
#include "member_page.h"

#include <gtest/gtest.h>

namespace lanteva::test_support {
namespace {

class StudentPagesTest : public MemberPageTest {
 protected:
  // The defaults go in front because add_member lets the later value win, so a column in extra
  // replaces its default.
  std::int32_t student(Columns extra = {}) const {
    extra.insert(extra.begin(), {{"j_f_s", 2}, {"j_name", Variant("xiaoming")}, {"j_namezhen", Variant("小明")}});
    return add_member(extra);
  }
};

// This is the whole body, not a part of it: the tests compare for equality, so nothing of the
// record may come before or after it.
constexpr const char* not_found =
    "<Script Language=JavaScript>alert('所查看会员已被删除！');history.go(-1);</Script></body></html>";

// The kind 1 member must appear neither as a row nor in the total. chenshi and addr share one
// cell, and the angle brackets in addr are escaped.
TEST_P(StudentPagesTest, ListShowsStudentsOnlyWithTheirLinks) {
  const std::int32_t id = student({{"FirstJob", Variant("数学")}, {"student_nj", Variant("初二")},
                                   {"chenshi", Variant("苏州")}, {"addr", Variant("<园区>")}});
  add_member({{"j_f_s", 1}});
  const std::string body = get("zcxs", {}).body;
  const std::string s = std::to_string(id);
  EXPECT_NE(body.find("<tr align=\"center\"><td>" + s + "</td><td>小明</td><td>苏州/&lt;园区&gt;</td><td></td>"
                      "<td>数学</td><td>初二</td>"),
            std::string::npos);
  EXPECT_NE(body.find("<a href=\"xs_list.asp?id=" + s + "\">查看详情</a>"), std::string::npos);
  EXPECT_NE(body.find("<a href=\"zcxs.asp?deid=yes&amp;delid=" + s + "\">删除</a>"), std::string::npos);
  EXPECT_EQ(times_found(body, "name=\"selectdel\""), 1u);
  EXPECT_NE(body.find("记录总数:1 每页20条"), std::string::npos);
  EXPECT_NE(body.find("<title>学员资料管理</title>"), std::string::npos);
}

TEST_P(StudentPagesTest, ListDeletionTakesTheRowAloneAndRedirects) {
  put_file("/vemo/uppic/s.jpg");
  const std::int32_t id = student({{"pic", Variant("/vemo/uppic/s.jpg")}});
  const std::string s = std::to_string(id);

  // "YES" does not pass for "yes": the deletion asks for the exact word.
  EXPECT_EQ(get("zcxs", {{"deid", "YES"}, {"delid", s}}).redirect, "");
  PageRequest cookie;
  // The same names sent as cookies must not delete the row either.
  cookie.cookies = {{"deid", "yes"}, {"delid", s}};
  EXPECT_EQ(run_page("zcxs", cookie).redirect, "");
  EXPECT_TRUE(exists(id));

  EXPECT_EQ(get("zcxs", {{"deid", "yes"}, {"delid", s}}).redirect, "?");
  EXPECT_FALSE(exists(id));
  // Only the row goes; the picture file is left in place.
  EXPECT_TRUE(has_file("/vemo/uppic/s.jpg"));
  // Already gone: the list, without a message.
  const PageResult again = get("zcxs", {{"deid", "yes"}, {"delid", s}});
  EXPECT_EQ(again.redirect, "");
  EXPECT_NE(again.body.find("学生注册资料管理"), std::string::npos);
}

TEST_P(StudentPagesTest, ListRestoresTickedAccounts) {
  const std::int32_t id = student({{"dldelet", Variant("closeuser")}});
  PageRequest request;
  request.query = {{"action", "hfdel"}};
  request.form = {{"selectdel", std::to_string(id)}};
  // The alert is written ahead of the list, so the body has to start with it.
  EXPECT_TRUE(run_page("zcxs", request).body.starts_with("<script language=javascript>alert('恢复成功！')</script>"));
  EXPECT_EQ(text_of(stored(id, "dldelet")), "open");
}

TEST_P(StudentPagesTest, RecordShowsTheStudentLabelsEscaped) {
  const std::int32_t id = student({{"j_name", Variant("a&b")}, {"zt", 0}, {"zj", 3.0}, {"writer", Variant("50")}});
  const std::string body = get("xs_list", {{"id", std::to_string(id)}}).body;
  EXPECT_NE(body.find("查看-学生[<b><font color=\"#FF0000\">a&amp;b</font></b>]资料"), std::string::npos);
  EXPECT_NE(body.find("类 别：</td><td>小明</td>"), std::string::npos);
  EXPECT_NE(body.find("状态：</td><td>聘家教状态</td>"), std::string::npos);
  EXPECT_NE(body.find("愿意支付费：</td><td>50人民币/每小时</td>"), std::string::npos);
  // Stored as 3.0 but shown without decimals.
  EXPECT_NE(body.find("<font color=\"#FF0000\">3个</font>"), std::string::npos);
  // In a link the name is URL-encoded, a&b as a%26b, since a bare & would end the value. The
  // heading above uses an HTML escape for the same name.
  EXPECT_NE(body.find("use.asp?fs=1&amp;j_name=a%26b&amp;xfid=" + std::to_string(id)), std::string::npos);
  EXPECT_NE(body.find("action=\"xs_list.asp?action=pass&amp;pssid=" + std::to_string(id) + "\""), std::string::npos);

  struct SexCase {
    Variant stored;
    const char* shown;
  };
  // Null reads like 1, and a number other than 1 reads like 0, as the row with 7 shows.
  for (const SexCase& c : {SexCase{std::int32_t{1}, "女"}, SexCase{std::int32_t{0}, "男"}, SexCase{std::int32_t{7}, "男"},
                           SexCase{Variant::null(), "女"}}) {
    const std::int32_t member = student({{"sex", c.stored}});
    EXPECT_NE(get("xs_list", {{"id", std::to_string(member)}}).body.find(std::string("学员性别：</td><td>") + c.shown),
              std::string::npos)
        << c.shown;
  }
  // A teacher opens under the student labels.
  EXPECT_NE(get("xs_list", {{"id", std::to_string(add_member({{"j_f_s", 1}}))}}).body.find("学员性别："),
            std::string::npos);
}

TEST_P(StudentPagesTest, RecordPasswordAndDeletion) {
  const std::int32_t id = student();
  const std::string s = std::to_string(id);
  // The action and pssid travel in the query, while the new password is sent as form data.
  EXPECT_EQ(get("xs_list", {{"action", "pass"}, {"pssid", s}}, {{"j_password", " abc "}}).body,
            "<script language=javascript>alert('修改新密码成功！！请点确定');location.href='xs_list.asp?id=" + s +
                "'</script>");
  // What is stored is a text of 32 hex digits, not the password as typed.
  EXPECT_EQ(text_of(stored(id, "j_password")), "9098b617171e5464c43a69093fed6963");
  // Case counts: "Pass" is not taken as the action, so the page looks for a record, is given no id
  // and reports it missing.
  EXPECT_EQ(get("xs_list", {{"action", "Pass"}, {"pssid", s}}, {{"j_password", "x"}}).body, not_found);

  EXPECT_EQ(get("xs_list", {{"deid", "yes"}, {"delid", s}}).redirect, "zcxs.asp");
  EXPECT_FALSE(exists(id));
  // The second deletion finds no row and says so, where the list page just shows itself without a
  // message.
  EXPECT_EQ(get("xs_list", {{"deid", "yes"}, {"delid", s}}).body, not_found);
  // A blank, unreadable or unknown id ends the same way; 99999 relies on there being no such row
  // in the test database.
  for (const char* shown : {"", "abc", "99999"}) EXPECT_EQ(get("xs_list", {{"id", shown}}).body, not_found);
}

LANTEVA_ON_BOTH_ENGINES(StudentPagesTest);

}  // namespace
}  // namespace lanteva::test_support
