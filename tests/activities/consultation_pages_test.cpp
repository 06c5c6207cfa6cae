// The consultation pages: the review list, and the edit page with its
// replies and the head office's reply.
#include "activities_page.h"
#include "support/page_reading.h"

#include <gtest/gtest.h>

#include <string>

namespace lanteva::test_support {
namespace {

// Sends requests for sh_xhzx and sh_zxedit through the fixture's get and post, then checks both
// the answer and what the tables j_zx and j_zxh hold afterwards. The tests count on starting with
// empty tables and add the rows they need first. On the list an action answers with a script alert
// ahead of the whole page, and before_html takes out that part for an exact comparison with the
// alerts below. The edit page answers a stored save or reply with a redirect, and a refused one
// with a bare script as its whole body.
constexpr const char* deleted_alert =
    "<script language=javascript>alert('删除成功！');location.href='sh_xhzx.asp'</script>";
constexpr const char* approved_alert =
    "<script language=javascript>alert('审核成功！');location.href='sh_xhzx.asp'</script>";
constexpr const char* banned_alert =
    "<script language=javascript>alert('禁止成功！');location.href='sh_xhzx.asp'</script>";

class ConsultationPagesTest : public ActivitiesPageTest {
 protected:
  // The state comes back as text, so the tests compare it with "1" for approved and "0" for
  // banned.
  std::string state_of(long long id) const { return column("SELECT x_open FROM j_zx WHERE id = ?", id); }
  // The edit page has two buttons, edit and rgedit, and the caption that arrives decides which of
  // them runs. The form therefore has to carry the caption along with the id and the text.
  PageResult reply(const std::string& id, const std::string& text, const std::string& caption = " 回 复 ") const {
    return post("sh_zxedit", {}, {{"id", id}, {"z_content", text}, {"rgedit", caption}});
  }
};

TEST_P(ConsultationPagesTest, ApproveBanAndDeleteAnswerAheadOfTheWholeList) {
  const long long first = add_consultation("第一", 0);
  // Starts approved, so the ban below is a real change from 1 to 0.
  const long long second = add_consultation("第二", 1, Variant(std::int16_t{1}));
  add_reply(std::to_string(first), "回答");

  // Approve reads its id through GGG, so a posted id serves as well.
  PageResult page = post("sh_xhzx", {{"action", "open"}}, {{"id", std::to_string(first)}});
  EXPECT_EQ(before_html(page), approved_alert);
  EXPECT_EQ(state_of(first), "1");
  page = get("sh_xhzx", {{"action", "close"}, {"id", " " + std::to_string(second) + " "}});
  EXPECT_EQ(before_html(page), banned_alert);
  EXPECT_EQ(state_of(second), "0");
  // The list in the same answer already shows the new state, so the update has to run before the
  // rows are read.
  EXPECT_NE(page.body.find("第二</a> | <span class=\"STYLE3\">失败</span>"), std::string::npos);

  page = post("sh_xhzx", {{"action", "del"}},
              {{"selectdel", std::to_string(first)}, {"selectdel", std::to_string(second)}});
  EXPECT_EQ(before_html(page), deleted_alert);
  EXPECT_EQ(rows_in("j_zx"), 0);
  // The replies stay, and the list that follows is the empty one.
  EXPECT_EQ(rows_in("j_zxh"), 1);
  EXPECT_NE(page.body.find("<p align='center' class='contents'> 数据库中无数据</p>"), std::string::npos);
  EXPECT_NE(page.body.find("function mm()"), std::string::npos);
  EXPECT_EQ(page.body.find("<form"), std::string::npos);

  // Blanks around an id are dropped, as the ban above shows, but a blank inside leaves "1 2" no
  // whole number and the request is refused.
  EXPECT_EQ(before_html(get("sh_xhzx", {{"action", "close"}, {"id", "1 2"}})),
            "<script language=javascript>alert('所选编号不是整数，没有修改任何记录！');location.href='sh_xhzx.asp'"
            "</script>");
}

TEST_P(ConsultationPagesTest, ARowLinksItsEditPageAndItsPoster) {
  // The title is cut to eight characters first and trimmed afterwards: two blanks and "abcdef" are
  // the eight, so the link reads "abcdef". Trimming first would give "abcdefgh". The null state is
  // listed like a banned one.
  const long long id = add_consultation("  abcdefghij", 0, Variant::null(), " <b>问</b> ");
  const std::string n = std::to_string(id);
  const std::string row = between(get("sh_xhzx", {}).body, "<tr align=\"center\"><td>" + n + "</td>", "</tr>");
  // The line break after the textarea tag belongs to the page, not to the text: HTML drops one
  // line break there. The content itself is trimmed and escaped.
  EXPECT_EQ(row,
            "<td><a href=\"sh_zxedit.asp?id=" + n + "&amp;action=edit\">abcdef</a> | "
            "<span class=\"STYLE3\">失败</span><br>"
            "<a href=\"?action=open&amp;id=" + n + "\">审核</a> | <a href=\"?action=close&amp;id=" + n + "\">禁止</a></td>"
            "<td><textarea name=\"textarea\" cols=\"40\" rows=\"3\">\r\n&lt;b&gt;问&lt;/b&gt;</textarea></td>"
            "<td><a href=\"xs_list.asp?id=12\">李</a></td><td>2024-3-1</td>"
            "<td><input type=\"checkbox\" name=\"selectdel\" value=\"" + n + "\"></td>");
}

TEST_P(ConsultationPagesTest, OnePagePastAnExactMultipleShowsThePageOne) {
  // Forty rows at twenty a page make two pages. Page 3 would start after row 40, exactly the
  // total, and falls back to page 1. Page 4 would start after row 60, past the total, and gives
  // the last page.
  for (int n = 0; n < 40; ++n) add_consultation("c", n);
  PageResult page = get("sh_xhzx", {{"page", "3"}});
  EXPECT_EQ(bar_readout(page.body), "1/2");
  EXPECT_NE(page.body.find("<a href=sh_xhzx.asp?page=2>下一页</a> <a href=sh_xhzx.asp?page=2>尾页</a>"),
            std::string::npos);
  page = get("sh_xhzx", {{"page", "4"}});
  EXPECT_EQ(bar_readout(page.body), "2/2");
  EXPECT_EQ(ticked_values(page.body).size(), 20u);
  // An empty page value is a conversion fault that leaves the page as an exception; it does not
  // count as page 1.
  EXPECT_THROW(get("sh_xhzx", {{"page", ""}}), VbError);
}

TEST_P(ConsultationPagesTest, TheEditPageShowsDetailsAndEveryReplyOldestFirst) {
  const long long id = add_consultation("标题", 0, Variant::null(), "内容<script>");
  const std::string n = std::to_string(id);
  // The last argument is the minute, and it sets the order: minute 5 stands before minute 9,
  // whatever the texts say. One reply has state 0 and the other 1, so a banned reply is shown here
  // too.
  add_reply(n, "第二条", Variant(std::int16_t{0}), 5);
  add_reply(n, "第一条&", Variant(std::int16_t{1}), 9);
  // Belongs to another consultation. The exact comparison of the reply cell below would fail if it
  // slipped in.
  add_reply("999", "别的");

  const PageResult page = get("sh_zxedit", {{"id", n}, {"action", "edit"}});
  EXPECT_NE(page.body.find("<input type=\"hidden\" name=\"id\" value=\"" + n + "\">"), std::string::npos);
  EXPECT_NE(page.body.find("发送者：<a href=\"xs_list.asp?id=12\">李</a>"), std::string::npos);
  EXPECT_NE(page.body.find("登记时IP：10.0.0.1</td><td width=\"50%\">咨询时间：2024-3-1</td>"), std::string::npos);
  EXPECT_NE(page.body.find("咨询内容：<font color=\"#FF0000\">内容&lt;script&gt;</font>"), std::string::npos);
  EXPECT_EQ(between(page.body, "已下是会员回复：<br>\r\n", "</td>"),
            "<textarea name=\"re\" cols=\"60\" rows=\"4\">\r\n第二条</textarea><br>\r\n"
            "<textarea name=\"re\" cols=\"60\" rows=\"4\">\r\n第一条&amp;</textarea><br>\r\n");

  // Consultation 999 does not exist although a reply points to it, so the page must go by j_zx and
  // not by the replies.
  const PageResult unknown = get("sh_zxedit", {{"id", "999"}});
  EXPECT_NE(unknown.body.find("这条咨询已经不存在。"), std::string::npos);
}

TEST_P(ConsultationPagesTest, ASaveStoresTitleAndTextTrimmedAndLeavesTheState) {
  const long long id = add_consultation("旧", 0, Variant(std::int16_t{1}));
  const std::string n = std::to_string(id);
  const PageResult saved =
      post("sh_zxedit", {}, {{"id", " " + n + " "}, {"title", "  新 题 "}, {"content", " 新内容 "},
                             {"edit", " 确 认 修 改 "}, {"rgedit", " 回 复 "}});
  EXPECT_EQ(saved.redirect, "sh_xhzx.asp");
  EXPECT_EQ(column("SELECT title || '|' || content || '|' || x_open FROM j_zx WHERE id = ?", id), "新 题|新内容|1");
  // Both captions: the save alone runs.
  EXPECT_EQ(rows_in("j_zxh"), 0);

  // The blanks inside the caption count: without them this is no save, and the title stays. The
  // next post leaves out only the outer blanks and does reach the save, which then refuses the id.
  const PageResult unsaved = post("sh_zxedit", {}, {{"id", n}, {"title", "x"}, {"edit", "确认修改"}});
  EXPECT_EQ(unsaved.redirect, "");
  EXPECT_EQ(column("SELECT title FROM j_zx WHERE id = ?", id), "新 题");
  EXPECT_EQ(post("sh_zxedit", {}, {{"id", "x"}, {"edit", "确 认 修 改"}}).body,
            "<script language=javascript>alert('咨询编号不正确，没有保存！');history.go(-1)</script>");
}

TEST_P(ConsultationPagesTest, AnUnchangedSaveStoresTheTextsAsTheyWere) {
  // The text starts with a line break and holds a closing textarea tag. Unescaped, the tag would
  // end the field early; without the page's own line break, the stored one would be lost when the
  // form is read back.
  const std::string content = "\r\n第一行</textarea><script>x()</script>";
  const long long id = add_consultation("题&amp;", 0, Variant(std::int16_t{1}), content);
  const std::string n = std::to_string(id);
  const std::string form = get("sh_zxedit", {{"id", n}, {"action", "edit"}}).body;
  EXPECT_NE(form.find("<textarea name=\"content\" cols=\"60\" rows=\"8\">\r\n\r\n第一行&lt;/textarea&gt;"
                      "&lt;script&gt;x()&lt;/script&gt;</textarea>"),
            std::string::npos);
  EXPECT_NE(form.find("<textarea name=\"z_content\" cols=\"60\" rows=\"4\">\r\n</textarea>"), std::string::npos);

  const PageResult saved = post("sh_zxedit", {},
                                {{"id", *sent_value(form, "id")}, {"title", *sent_value(form, "title")},
                                 {"content", *sent_value(form, "content")}, {"edit", " 确 认 修 改 "}});
  EXPECT_EQ(saved.redirect, "sh_xhzx.asp");
  EXPECT_EQ(column("SELECT title FROM j_zx WHERE id = ?", id), "题&amp;");
  // The leading line break also survives the trimming of the save, which takes blanks only.
  EXPECT_EQ(column("SELECT content FROM j_zx WHERE id = ?", id), content);
}

TEST_P(ConsultationPagesTest, TheHeadOfficeReplyIsApprovedAtOnceAndShowsNextTime) {
  const long long id = add_consultation("问", 0, Variant(std::int16_t{0}));
  const std::string n = std::to_string(id);
  // A reply of blanks alone is not refused; it is stored as empty text.
  EXPECT_EQ(reply(" " + n + " ", "  ").redirect, "sh_xhzx.asp");
  // The consultation id is kept as text in zx_id, hence the cast of the number. In standard SQL
  // one null part makes the whole joined text null, so the comparison also shows that none of the
  // four is null.
  EXPECT_EQ(column("SELECT zx_id || '|' || z_content || '|' || z_namezhen || '|' || z_open FROM j_zxh "
                   "WHERE zx_id = CAST(? AS TEXT)",
                   id),
            n + "||admin|1");
  EXPECT_TRUE(db().scalar("SELECT zt_id FROM j_zxh").is_null());
  EXPECT_FALSE(db().scalar("SELECT z_htime FROM j_zxh").is_null());
  // Approving the reply leaves the consultation's own state at 0.
  EXPECT_EQ(state_of(id), "0");
  reply(n, "答复");
  EXPECT_NE(get("sh_zxedit", {{"id", n}}).body.find("rows=\"4\">\r\n答复</textarea>"), std::string::npos);
}

TEST_P(ConsultationPagesTest, AReplyToNoConsultationIsNotStored) {
  const long long id = add_consultation("问");
  // An id without a row, an empty id and a word all get the same refusal, and none may leave a
  // reply behind that belongs to nothing.
  for (const std::string& target : {std::to_string(id + 1), std::string(""), std::string("abc")}) {
    SCOPED_TRACE(target);
    const PageResult page = reply(target, "答");
    EXPECT_EQ(page.redirect, "");
    EXPECT_EQ(page.body, "<script language=javascript>alert('没有这条咨询，回复没有保存！');history.go(-1)</script>");
  }
  EXPECT_EQ(rows_in("j_zxh"), 0);
}

// TEST_P bodies are only patterns and run once the suite is instantiated with its parameters,
// which is done here.
LANTEVA_ON_BOTH_ENGINES(ConsultationPagesTest);

}  // namespace
}  // namespace lanteva::test_support
