// The offer pages: the review list with its actions and paging, the detail
// page and the edit page.
#include "activities_page.h"
#include "support/page_reading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace lanteva::test_support {
namespace {

// Drives the offer pages xiaoban, xbshow and xbedit with requests and compares the answers with
// the rows of j_xiaoban. An action on the list runs first and puts its alert ahead of the page, so
// one answer shows both the outcome and the list as it stands after it. The tests read the ids of
// the shown rows from their checkboxes with ticked_values, and the page number and page count from
// the bar with bar_readout. The edit tests take the fields out of the form, post them back and
// look for unchanged columns.
constexpr const char* deleted_alert =
    "<script language=javascript>alert('删除成功！');location.href='xiaoban.asp'</script>";
constexpr const char* approved_alert =
    "<script language=javascript>alert('审核通过！成功！');location.href='xiaoban.asp'</script>";
constexpr const char* banned_alert =
    "<script language=javascript>alert('禁止成功！');location.href='xiaoban.asp'</script>";
constexpr const char* bad_ids_alert =
    "<script language=javascript>alert('所选编号不是整数，没有修改任何记录！');location.href='xiaoban.asp'</script>";

class OfferPagesTest : public ActivitiesPageTest {
 protected:
  // A null state comes back as empty text, which is how a test sees that an offer was never
  // approved or banned.
  std::string state_of(long long id) const { return column("SELECT xz_open FROM j_xiaoban WHERE x_id = ?", id); }
  // The action goes in the address and the ids in the form, with one selectdel pair for each
  // ticked box, as a browser sends them.
  PageResult delete_ticked(const TextPairs& form) const {
    return post("xiaoban", {{"action", "del"}}, form);
  }
};

TEST_P(OfferPagesTest, ApproveAndBanSetTheStateFromAnyValueAndTheListFollows) {
  // Starts at 2, neither approved nor banned, so the approval is shown not to depend on the old
  // value.
  const long long offer = add_offer("周末数学班", 0, Variant(std::int16_t{2}));
  const std::string id = std::to_string(offer);

  PageResult page = get("xiaoban", {{"action", "open"}, {"id", " " + id + " "}});
  EXPECT_EQ(before_html(page), approved_alert);
  EXPECT_EQ(state_of(offer), "1");
  // The list shows the first four characters of a title, so the fifth one of "周末数学班" is gone.
  EXPECT_NE(page.body.find("周末数学</a> | <span class=\"STYLE2\">通过</span>"), std::string::npos);

  // Approving again is no error: the alert is the same and the state stays 1.
  page = get("xiaoban", {{"action", "open"}, {"id", id}});
  EXPECT_EQ(before_html(page), approved_alert);
  EXPECT_EQ(state_of(offer), "1");

  page = get("xiaoban", {{"action", "close"}, {"id", id}});
  EXPECT_EQ(before_html(page), banned_alert);
  EXPECT_EQ(state_of(offer), "0");
  EXPECT_NE(page.body.find("<span class=\"STYLE3\">失败</span>"), std::string::npos);

  // A stale link changes nothing; the list's success alert stands as always.
  EXPECT_EQ(before_html(get("xiaoban", {{"action", "open"}, {"id", "999"}})), approved_alert);
}

TEST_P(OfferPagesTest, AnIdThatIsNoWholeNumberChangesNothingAndSaysSo) {
  const long long offer = add_offer("班", 0, Variant(std::int16_t{0}));
  // Besides plain words, the page refuses a fraction, a negative number and 99999999999, which is
  // beyond 32 bits.
  for (const char* id : {"", "abc", "1.5", "99999999999", "-1"}) {
    SCOPED_TRACE(id);
    const PageResult page = get("xiaoban", {{"action", "open"}, {"id", id}});
    EXPECT_EQ(before_html(page), bad_ids_alert);
    // The refusal does not end the answer; the list still follows it down to its closing tag.
    EXPECT_NE(page.body.find("</html>"), std::string::npos);
  }
  EXPECT_EQ(state_of(offer), "0");
}

TEST_P(OfferPagesTest, OnlyTheExactActionWordsRunAnAction) {
  const long long offer = add_offer("班");
  // Unlike ids, action words are neither trimmed nor compared without regard to case. The id is a
  // valid one, so only the word can be what stops the action.
  for (const char* action : {"DEL", "del ", "Open", "x"}) {
    SCOPED_TRACE(action);
    const PageResult page = get("xiaoban", {{"action", action}, {"id", std::to_string(offer)}});
    EXPECT_EQ(before_html(page), "");
  }
  EXPECT_EQ(rows_in("j_xiaoban"), 1);
  EXPECT_EQ(state_of(offer), "");
}

TEST_P(OfferPagesTest, BulkDeleteRemovesTheTickedOffersTogether) {
  const auto ids = add_offers(4);
  const std::string a = std::to_string(ids[0]), b = std::to_string(ids[1]), c = std::to_string(ids[2]);

  // Two boxes of one name arrive joined by ", "; an id twice deletes once.
  PageResult page = delete_ticked({{"selectdel", a}, {"selectdel", b}, {"selectdel", b}});
  EXPECT_EQ(before_html(page), deleted_alert);
  // The offer added last is listed first, so the fourth stands before the third.
  EXPECT_EQ(ticked_values(page.body), (std::vector<std::string>{std::to_string(ids[3]), c}));

  // One piece that is no id refuses the whole list, earlier pieces included.
  page = delete_ticked({{"selectdel", c}, {"selectdel", "x"}});
  EXPECT_EQ(before_html(page), bad_ids_alert);
  EXPECT_EQ(rows_in("j_xiaoban"), 2);

  // Nothing ticked deletes nothing and still answers as a delete.
  EXPECT_EQ(before_html(delete_ticked({})), deleted_alert);
  // The same id now goes through, so the refusal above came from the piece "x" and not from this
  // id.
  page = delete_ticked({{"selectdel", c}});
  EXPECT_EQ(before_html(page), deleted_alert);
  EXPECT_EQ(rows_in("j_xiaoban"), 1);
}

// One request for a page and what the list must answer: readout is the page shown over the number
// of pages, rows the offers on that page.
struct PagingCase {
  int offers;
  const char* page;  // nullptr: no page key
  const char* readout;
  int rows;
};

TEST_P(OfferPagesTest, TheListShowsThePageTheClampGivesAndItsBarSaysSo) {
  // Halves round to the even number, so 2.5 gives page 2 and 3.5 gives page 4. Values below 1 give
  // page 1, and 9 gives the last page with the remaining 45 - 40 = 5 rows. With 40 offers page 3
  // would start exactly at the total and gives page 1, while page 4 would start past it and gives
  // page 2. 32767 is the largest value a 16-bit number holds.
  const std::vector<PagingCase> cases = {
      {45, nullptr, "1/3", 20}, {45, "0", "1/3", 20},   {45, "-4", "1/3", 20}, {45, "2.5", "2/3", 20},
      {45, "9", "3/3", 5},      {45, "32767", "3/3", 5}, {45, " 3 ", "3/3", 5}, {40, "3", "1/2", 20},
      {40, "4", "2/2", 20},     {21, "2", "2/2", 1},    {20, "1", "1/1", 20},  {80, "3.5", "4/4", 20},
  };
  int stored = 0;
  for (const PagingCase& paging : cases) {
    SCOPED_TRACE(std::to_string(paging.offers) + " offers, page " + (paging.page ? paging.page : "absent"));
    // Rows are kept from case to case and only topped up. A case with fewer offers empties the
    // table first: 45 to 40 starts again from nothing, while 20 to 80 adds sixty.
    if (paging.offers < stored) {
      db().execute("DELETE FROM j_xiaoban");
      stored = 0;
    }
    for (; stored < paging.offers; ++stored) add_offer("o", stored);
    TextPairs query;
    // No page key at all means page 1, which differs from an empty value: that one is a fault.
    if (paging.page != nullptr) query = {{"page", paging.page}};
    const PageResult page = get("xiaoban", query);
    EXPECT_EQ(bar_readout(page.body), paging.readout);
    EXPECT_EQ(static_cast<int>(ticked_values(page.body).size()), paging.rows);
  }
}

TEST_P(OfferPagesTest, DeepPagesKeepTheOrderWithTiesNewestIdFirstAndTheTotalFollowsADelete) {
  // Two offers a minute; 221 offers: page 12 starts past 200 rows.
  std::vector<std::string> expected;
  // n / 2 drops the remainder, so offers 0 and 1 share minute 0, 2 and 3 share minute 1, and the
  // last, 220, has minute 110 to itself.
  for (int n = 0; n < 221; ++n) expected.push_back(std::to_string(add_offer("o", n / 2)));
  // Reversed, the list runs from the newest minute to the oldest, with the higher id first inside
  // a shared minute. Without a fixed order for ties, rows could repeat or vanish between pages.
  std::reverse(expected.begin(), expected.end());
  // Page 12 skips 11 * 20 = 220 rows and is left with one, the oldest offer.
  EXPECT_EQ(ticked_values(get("xiaoban", {{"page", "12"}}).body),
            std::vector<std::string>(expected.begin() + 220, expected.end()));
  EXPECT_EQ(ticked_values(get("xiaoban", {{"page", "11"}}).body),
            std::vector<std::string>(expected.begin() + 200, expected.begin() + 220));

  // Removes the oldest offer and leaves 220, exactly eleven pages. Page 12 would now start at the
  // total itself and so shows page 1; a total remembered from before the delete would still give
  // twelve pages.
  delete_ticked({{"selectdel", expected.back()}});
  EXPECT_EQ(bar_readout(get("xiaoban", {{"page", "11"}}).body), "11/11");
  EXPECT_EQ(ticked_values(get("xiaoban", {{"page", "12"}}).body),
            std::vector<std::string>(expected.begin(), expected.begin() + 20));
}

TEST_P(OfferPagesTest, TheBarOfTheLastPageLinksBackOnly) {
  add_offers(21);
  const PageResult page = get("xiaoban", {{"page", "2"}});
  // From page 2 the first and the previous page are the same, so both links name page 1. The next
  // and last entries stay as plain text without a link.
  EXPECT_NE(page.body.find("<p align='center'>&nbsp;<a href=xiaoban.asp?page=1>首页</a>&nbsp;"
                           "<a href=xiaoban.asp?page=1>上一页</a>&nbsp;<font color='#000080'>下一页 尾页</font>"),
            std::string::npos);
  EXPECT_NE(page.body.find("共<b>21</b>条评论 <b>20</b>条评论/页"), std::string::npos);
}

TEST_P(OfferPagesTest, APageThatIsNoNumberIsAFaultOfTheAddress) {
  add_offers(2);
  // 40000 is a number but does not fit into 16 bits, so it fails like the empty value and the
  // word.
  for (const char* page : {"", "abc", "40000"}) {
    SCOPED_TRACE(page);
    EXPECT_THROW(get("xiaoban", {{"page", page}}), VbError);
  }
}

TEST_P(OfferPagesTest, AnEmptyListSaysSoWithoutFormOrBar) {
  const PageResult page = get("xiaoban", {});
  EXPECT_NE(page.body.find("<p align='center' class='contents'> 还没小班信息哦！</p>"), std::string::npos);
  EXPECT_EQ(page.body.find("<form"), std::string::npos);
  EXPECT_EQ(page.body.find("页次"), std::string::npos);
  // The script function is written even when there is no form that could call it.
  EXPECT_NE(page.body.find("function mm()"), std::string::npos);
}

TEST_P(OfferPagesTest, ARowCarriesItsLinksAndStoredTextsAsText) {
  // Four characters are taken before trimming: a blank and "abc", so the link reads "abc". The
  // introduction already holds "&lt;", which must come out as "&amp;lt;" to be shown as it is
  // stored.
  const long long offer = add_offer(" abcdef", 0, Variant(std::int16_t{1}), "  a</textarea><b>&lt;  ");
  const std::string id = std::to_string(offer);
  const PageResult page = get("xiaoban", {});
  const std::string row = between(page.body, "<tr align=\"center\"><td><a", "</tr>");
  EXPECT_EQ(row,
            " href=\"xbshow.asp?id=" + id + "\">" + id + "</a></td>"
            "<td><a href=\"xbedit.asp?id=" + id + "&amp;action=edit\">abc</a> | <span class=\"STYLE2\">通过</span><br>"
            "<a href=\"?action=open&amp;id=" + id + "\">审核</a> | <a href=\"?action=close&amp;id=" + id + "\">禁止</a></td>"
            "<td><textarea name=\"textarea\" cols=\"40\" rows=\"3\">\r\na&lt;/textarea&gt;&lt;b&gt;&amp;lt;</textarea></td>"
            "<td><input type=\"button\" value=\"详 细\" onclick=\"location.href='xbshow.asp?id=" + id + "'\"></td>"
            "<td>wang</td><td>2024-3-1</td>"
            "<td><input type=\"checkbox\" name=\"selectdel\" value=\"" + id + "\"></td>");
}

TEST_P(OfferPagesTest, TheDetailPageShowsTheOfferWholeAndChangesNothing) {
  // Ninety minutes put the start at 1:30:00, which the page shows with the time where the list
  // gives the date alone. The offer is banned, yet its detail page is shown, with the title uncut.
  const long long offer = add_offer("<i>特色</i>", 90, Variant(std::int16_t{0}));
  const std::string id = std::to_string(offer);
  const PageResult page = get("xbshow", {{"id", " " + id + " "}});
  EXPECT_NE(page.body.find("小班人气：</font></b>3&nbsp;&nbsp;<b><font color=\"#FF0000\">有效期： </font></b>"
                           "2024-3-1 1:30:00至2024-3-31 1:30:00"),
            std::string::npos);
  EXPECT_NE(page.body.find("&lt;i&gt;特色&lt;/i&gt;"), std::string::npos);
  EXPECT_NE(page.body.find("老师编号</span></td><td width=\"35%\">7</td>"), std::string::npos);
  EXPECT_NE(page.body.find("location.href='xiaoban.asp'"), std::string::npos);
  // Viewing the page does not raise the stored count of 3.
  EXPECT_EQ(column("SELECT hitsbn FROM j_xiaoban WHERE x_id = ?", offer), "3");

  // An id without a row gives the page with an empty cell and no alert; only an id that is no
  // number is refused.
  const PageResult gone = get("xbshow", {{"id", std::to_string(offer + 1)}});
  EXPECT_NE(gone.body.find("<td width=\"585\" bgcolor=\"#FFFFFF\">\r\n</td></tr>"), std::string::npos);
  EXPECT_NE(get("xbshow", {{"id", "x"}}).body.find("alert('小班编号不正确！');history.go(-1)"), std::string::npos);
}

TEST_P(OfferPagesTest, TheEditFormHoldsTheStoredTextsSoAnUnchangedSaveKeepsThem) {
  // Line breaks at both ends show whether the form and the save keep them. The form writes one
  // more in front, which HTML drops when the field is read.
  const std::string introduction = "\r\nline</textarea><script>x()</script>\r\n";
  const long long offer = add_offer("a\"b&lt;", 0, Variant(std::int16_t{1}), introduction);
  const std::string id = std::to_string(offer);
  const PageResult form = get("xbedit", {{"id", id}, {"action", "edit"}});
  EXPECT_NE(form.body.find("action=\"?action=save&amp;id=" + id + "\""), std::string::npos);
  EXPECT_NE(form.body.find("<a href=\"ls_list.asp?id=7\">wang</a>"), std::string::npos);
  // The title sits in a quoted attribute, so its quotation mark has to be escaped too, or the
  // value would end after "a".
  EXPECT_NE(form.body.find("size=\"55\" value=\"a&quot;b&amp;lt;\""), std::string::npos);
  EXPECT_NE(form.body.find("rows=\"8\">\r\n\r\nline&lt;/textarea&gt;&lt;script&gt;x()&lt;/script&gt;\r\n</textarea>"),
            std::string::npos);

  const PageResult saved = post("xbedit", {{"action", "save"}, {"id", id}},
                                {{"titel", *sent_value(form.body, "titel")}, {"kuojs", *sent_value(form.body, "kuojs")}});
  EXPECT_EQ(saved.redirect, "xiaoban.asp");
  EXPECT_EQ(column("SELECT titel FROM j_xiaoban WHERE x_id = ?", offer), "a\"b&lt;");
  EXPECT_EQ(column("SELECT kuojs FROM j_xiaoban WHERE x_id = ?", offer), introduction);
}

TEST_P(OfferPagesTest, ASaveStoresTheTwoTextsTrimmedAndGoesToTheList) {
  const long long offer = add_offer("旧", 0, Variant(std::int16_t{1}));
  const std::string id = std::to_string(offer);
  const PageResult saved =
      post("xbedit", {{"action", "save"}, {"id", " " + id}}, {{"titel", "  新 标题 "}, {"kuojs", " 介绍\r\n"}});
  EXPECT_EQ(saved.redirect, "xiaoban.asp");
  EXPECT_EQ(column("SELECT titel FROM j_xiaoban WHERE x_id = ?", offer), "新 标题");
  // Trimming takes the blank in front but leaves the line break at the end, so only blanks are
  // removed.
  EXPECT_EQ(column("SELECT kuojs FROM j_xiaoban WHERE x_id = ?", offer), "介绍\r\n");
  // The columns the form does not carry keep their values, down to the blanks around the stored
  // name.
  EXPECT_EQ(column("SELECT xz_open || '/' || hitsbn || '/' || j_name FROM j_xiaoban WHERE x_id = ?", offer),
            "1/3/ wang ");

  // Only the exact word saves; a stale id stores nothing and still goes back.
  const PageResult shown = post("xbedit", {{"action", "Save"}, {"id", id}}, {{"titel", "x"}, {"kuojs", "y"}});
  EXPECT_EQ(shown.redirect, "");
  EXPECT_EQ(post("xbedit", {{"action", "save"}, {"id", "999"}}, {{"titel", "x"}}).redirect, "xiaoban.asp");
  const PageResult refused = post("xbedit", {{"action", "save"}, {"id", "x"}}, {{"titel", "x"}});
  EXPECT_EQ(refused.body, "<script language=javascript>alert('小班编号不正确，没有保存！');history.go(-1)</script>");
  // Neither the wrong action word nor the two wrong ids have touched this offer.
  EXPECT_EQ(column("SELECT titel FROM j_xiaoban WHERE x_id = ?", offer), "新 标题");
}

// Instantiates the suite; without parameters the TEST_P bodies above would not run.
LANTEVA_ON_BOTH_ENGINES(OfferPagesTest);

}  // namespace
}  // namespace lanteva::test_support
