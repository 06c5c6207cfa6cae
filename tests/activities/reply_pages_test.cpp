// The reply list with its actions and paging, and the reply edit page.
#include "activities_page.h"

#include <gtest/gtest.h>

#include <string>

namespace lanteva::test_support {
namespace {

// Checks the reply list sh_xhhf and its edit page sh_hfedit against the rows of j_zxh. A reply
// names its consultation through zx_id, and the list takes the link text from that row of j_zx, so
// several tests vary or remove the consultation and look at what the reply's row becomes. List
// actions run before the rows are read and put an alert ahead of the page. Unlike an approval on
// the offer list, one for a reply that does not exist is reported as such and not as a success.
constexpr const char* deleted_alert =
    "<script language=javascript>alert('删除成功！');location.href='sh_xhhf.asp'</script>";
constexpr const char* approved_alert =
    "<script language=javascript>alert('审核通过！成功！');location.href='sh_xhhf.asp'</script>";
constexpr const char* banned_alert =
    "<script language=javascript>alert('禁止成功！');location.href='sh_xhhf.asp'</script>";
constexpr const char* missing_alert =
    "<script language=javascript>alert('没有找到这条回复，没有修改任何记录！');location.href='sh_xhhf.asp'</script>";
constexpr const char* bad_ids_alert =
    "<script language=javascript>alert('所选编号不是整数，没有修改任何记录！');location.href='sh_xhhf.asp'</script>";

class ReplyPagesTest : public ActivitiesPageTest {
 protected:
  // Gives the state as text: "1" once approved, "0" once banned.
  std::string state_of(long long id) const { return column("SELECT z_open FROM j_zxh WHERE id = ?", id); }
};

TEST_P(ReplyPagesTest, ApproveBanAndDeleteAnswerAheadOfTheList) {
  const long long consultation = add_consultation("一个很长的咨询标题啊");
  const long long reply = add_reply(std::to_string(consultation), "答", Variant::null(), 1);
  const std::string id = std::to_string(reply);

  PageResult page = get("sh_xhhf", {{"action", "open"}, {"id", " " + id + " "}});
  EXPECT_EQ(before_html(page), approved_alert);
  EXPECT_EQ(state_of(reply), "1");
  // The link carries the reply's id but shows the consultation's title, cut to its first eight
  // characters.
  EXPECT_NE(page.body.find("<td><a href=\"sh_hfedit.asp?id=" + id + "&amp;action=edit\">一个很长的咨询标</a>| "
                           "<span class=\"STYLE2\">通过</span>"),
            std::string::npos);
  EXPECT_NE(page.body.find("<a href=\"ls_list.asp?id=12\">张</a>"), std::string::npos);

  page = get("sh_xhhf", {{"action", "close"}, {"id", id}});
  EXPECT_EQ(before_html(page), banned_alert);
  EXPECT_EQ(state_of(reply), "0");

  // A reply that is gone, or an id that is none, changes nothing and says so.
  EXPECT_EQ(before_html(get("sh_xhhf", {{"action", "open"}, {"id", std::to_string(reply + 9)}})), missing_alert);
  EXPECT_EQ(before_html(get("sh_xhhf", {{"action", "close"}, {"id", ""}})), bad_ids_alert);
  // Neither of the two failed requests has moved the state away from the ban.
  EXPECT_EQ(state_of(reply), "0");

  // The consultation deleted: no title and no edit link, the rest stays.
  db().execute("DELETE FROM j_zx");
  page = get("sh_xhhf", {});
  EXPECT_NE(page.body.find("<td>" + id + "</td><td>| <span class=\"STYLE3\">失败</span>"), std::string::npos);
  EXPECT_EQ(page.body.find("sh_hfedit.asp"), std::string::npos);
}

TEST_P(ReplyPagesTest, BulkDeleteIsAllOrNothing) {
  const long long a = add_reply("1", "a", Variant::null(), 1);
  const long long b = add_reply("1", "b", Variant::null(), 2);
  const long long c = add_reply("1", "c", Variant::null(), 3);

  // The valid id comes first, so a delete that worked piece by piece would already have removed a
  // row before it met "zz".
  EXPECT_EQ(before_html(post("sh_xhhf", {{"action", "del"}},
                            {{"selectdel", std::to_string(a)}, {"selectdel", "zz"}})),
            bad_ids_alert);
  EXPECT_EQ(rows_in("j_zxh"), 3);

  // An id deleted meanwhile is passed over.
  const PageResult page = post("sh_xhhf", {{"action", "del"}},
                               {{"selectdel", std::to_string(a)}, {"selectdel", std::to_string(b)}, {"selectdel", "99"}});
  EXPECT_EQ(before_html(page), deleted_alert);
  EXPECT_EQ(ticked_values(page.body), std::vector<std::string>{std::to_string(c)});
  // Nothing ticked still answers as a delete, and the one reply left stays.
  EXPECT_EQ(before_html(post("sh_xhhf", {{"action", "del"}}, {})), deleted_alert);
  EXPECT_EQ(rows_in("j_zxh"), 1);
}

TEST_P(ReplyPagesTest, TheListIsNewestFirstAndClampsItsPage) {
  EXPECT_NE(get("sh_xhhf", {}).body.find("<p align='center' class='contents'>数据库中无数据</p>"), std::string::npos);
  std::vector<long long> ids;
  // One reply a minute, so the last one added is the newest and must head the list.
  for (int n = 0; n < 40; ++n) ids.push_back(add_reply("1", "r", Variant::null(), n));
  PageResult page = get("sh_xhhf", {});
  EXPECT_EQ(ticked_values(page.body).front(), std::to_string(ids.back()));
  // With 40 replies page 3 would start exactly at the total and gives page 1; page 9 lies past it
  // and gives the last page, 2.
  EXPECT_EQ(bar_readout(get("sh_xhhf", {{"page", "3"}}).body), "1/2");
  EXPECT_EQ(bar_readout(get("sh_xhhf", {{"page", "9"}}).body), "2/2");
  // A page that is no number shows the first page instead of failing.
  for (const char* bad : {"", "abc", "99999"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(bar_readout(get("sh_xhhf", {{"page", bad}}).body), "1/2");
  }
}

// The first page reads the titles with its rows, a later page after them:
// both link a reply to its consultation as CLng reads the stored id.
TEST_P(ReplyPagesTest, EveryPageLinksTheTitleOfTheIdAsStored) {
  // The ids are fixed so that the cases can name them in different spellings. 2147483647 is the
  // largest 32-bit id, and its null title separates a link with empty text from no link at all.
  db().execute("INSERT INTO j_zx (id, title) VALUES (12, '十二'), (2147483647, NULL)");
  struct Case {
    Variant zx_id;
    std::string title;  // the link's text; "-" for no link
  };
  // Blanks around the number and leading zeros still find consultation 12. A plus sign, a decimal
  // part or a tab does not. 13 is well formed but has no consultation, and 2147483648 is one past
  // the 32-bit range.
  const std::vector<Case> cases = {
      {Variant("12"), "十二"},   {Variant(" 12 "), "十二"}, {Variant("012"), "十二"}, {Variant("2147483647"), ""},
      {Variant("+12"), "-"},     {Variant("12.0"), "-"},    {Variant("\t12"), "-"},  {Variant("13"), "-"},
      {Variant("2147483648"), "-"}, {Variant(""), "-"},     {Variant::null(), "-"},
  };
  std::vector<std::string> replies;
  for (std::size_t n = 0; n < cases.size(); ++n) {
    // Inserted directly, so zx_id is stored exactly as the case spells it, null included. The
    // minutes from 100 on keep the cases older than the replies added later.
    replies.push_back(std::to_string(db().insert(
        "INSERT INTO j_zxh (zx_id, z_content, z_htime) VALUES (?, 'r', ?)",
        {cases[n].zx_id, at_minute(static_cast<int>(n) + 100)}, "id")));
  }
  // Read while the eleven cases are the only replies, so all of them fit on the first page.
  const std::string first_page = get("sh_xhhf", {}).body;
  // Twenty newer replies push the cases onto page 2.
  for (int n = 0; n < 20; ++n) add_reply("12", "r", Variant::null(), 200 + n);
  const std::string second_page = get("sh_xhhf", {{"page", "2"}}).body;
  for (std::size_t n = 0; n < cases.size(); ++n) {
    SCOPED_TRACE(text_of(cases[n].zx_id));
    const std::string& id = replies[n];
    // The cell starts with the reply's own id, so a match cannot come from another row. Without a
    // consultation the separator follows directly, with no link in front of it.
    const std::string cell =
        cases[n].title == "-" ? "<td>" + id + "</td><td>| "
                              : "<td>" + id + "</td><td><a href=\"sh_hfedit.asp?id=" + id + "&amp;action=edit\">" +
                                    cases[n].title + "</a>| ";
    EXPECT_NE(first_page.find(cell), std::string::npos);
    EXPECT_NE(second_page.find(cell), std::string::npos);
  }
}

TEST_P(ReplyPagesTest, TheEditPageReplacesTheTextAlone) {
  const long long reply = add_reply("1", " <b>旧</b> ", Variant(std::int16_t{1}));
  const std::string id = std::to_string(reply);
  // The form is the same with the action "edit" and without any action.
  for (const TextPairs& query : {TextPairs{{"id", id}}, TextPairs{{"id", id}, {"action", "edit"}}}) {
    const PageResult form = get("sh_hfedit", query);
    EXPECT_NE(form.body.find("action=\"?action=save&amp;id=" + id + "\""), std::string::npos);
    EXPECT_NE(form.body.find("<a href=\"ls_list.asp?id=12\">张</a>"), std::string::npos);
    EXPECT_NE(form.body.find("rows=\"8\">\r\n&lt;b&gt;旧&lt;/b&gt;</textarea>"), std::string::npos);
  }

  EXPECT_EQ(post("sh_hfedit", {{"action", "save"}, {"id", id}}, {{"z_content", "  新的 "}}).redirect, "sh_xhhf.asp");
  // The text is trimmed and replaced, while the approval given earlier stays.
  EXPECT_EQ(column("SELECT z_content || '|' || z_open FROM j_zxh WHERE id = ?", reply), "新的|1");
  // An empty text is a valid save: it clears the reply instead of being refused.
  EXPECT_EQ(post("sh_hfedit", {{"action", "save"}, {"id", id}}, {{"z_content", ""}}).redirect, "sh_xhhf.asp");
  EXPECT_EQ(column("SELECT z_content FROM j_zxh WHERE id = ?", reply), "");

  // A number without a row and a word are treated alike, both when saving and when opening the
  // form. The offer edit page differs: it sends a save for an unknown number back to its list.
  for (const char* stale : {"999", "x"}) {
    SCOPED_TRACE(stale);
    const PageResult refused = post("sh_hfedit", {{"action", "save"}, {"id", stale}}, {{"z_content", "y"}});
    EXPECT_EQ(refused.redirect, "");
    EXPECT_NE(refused.body.find("alert('没有找到这条回复，没有保存！');history.go(-1)"), std::string::npos);
    EXPECT_NE(get("sh_hfedit", {{"id", stale}}).body.find("alert('没有找到这条回复！')"), std::string::npos);
  }
}

// Supplies the parameters the TEST_P bodies above need before they can run.
LANTEVA_ON_BOTH_ENGINES(ReplyPagesTest);

}  // namespace
}  // namespace lanteva::test_support
