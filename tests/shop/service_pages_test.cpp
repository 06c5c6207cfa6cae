/*
 * Opens the admin pages for reviews, messages, the order list and order details, and checks their
 * HTML together with what they leave in the tables. The fixture's add methods put rows straight
 * into j_pvote, j_pmessage and j_porders; all_of reads ids from the links or check boxes of a
 * page, and ids_of reads those left in a table. Many requests change data and later steps build on
 * what earlier ones left, so the order of the calls matters.
 */
#include "shop_page_test.h"
#include "support/back_office.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace lanteva {
namespace {

using test_support::TextPairs;

std::vector<std::string> all_of(const std::string& body, const std::string& pattern) {
  std::vector<std::string> found;
  const std::regex expression(pattern);
  for (std::sregex_iterator m(body.begin(), body.end(), expression), end; m != end; ++m) found.push_back((*m)[1]);
  return found;
}

class ServicePageTest : public test_support::ShopPageTest {
 protected:
  std::int32_t add_review(const std::string& content) const {
    return static_cast<std::int32_t>(db().insert("INSERT INTO j_pvote (content, user_id, downid) VALUES (?, '<u>', 5)",
                                                 {Variant(content)}, "id"));
  }
  std::int32_t add_message(const std::string& subject, const std::string& from, const std::string& to,
                           const std::string& order) const {
    return static_cast<std::int32_t>(db().insert(
        "INSERT INTO j_pmessage (subject, msg, idate, user_id, to_user, order_number) VALUES (?, ?, ?, ?, ?, ?)",
        {Variant(subject), Variant("<b>hi</b>"), Variant(*DateTime::from_parts(2024, 3, 5, 9, 30)), Variant(from),
         Variant(to), Variant(order)},
        "id"));
  }
  // user_id is always the first column, with buyer 1 unless the caller gives another. A given
  // user_id replaces that value instead of being appended, as naming the column twice would make
  // the INSERT fail: order_number A with an empty user_id becomes the columns user_id,
  // order_number and the values empty, A.
  std::int32_t add_line(const std::vector<std::pair<std::string, Variant>>& columns) const {
    std::string names = "user_id", marks = "?";
    std::vector<Variant> values{Variant("1")};
    for (const auto& [name, value] : columns) {
      if (name == "user_id") {
        values[0] = value;
        continue;
      }
      names += ", " + name;
      marks += ", ?";
      values.push_back(value);
    }
    return static_cast<std::int32_t>(
        db().insert("INSERT INTO j_porders (" + names + ") VALUES (" + marks + ")", values, "id"));
  }
  // Ids ascending with a space between, empty for an empty table; the table name goes into the SQL
  // as it is.
  std::string ids_of(const char* table) const {
    std::string ids;
    for (auto row = db().query(std::string("SELECT id FROM ") + table + " ORDER BY id"); !row.eof(); row.move_next()) {
      ids += (ids.empty() ? "" : " ") + text_of(row["id"]);
    }
    return ids;
  }
};

constexpr const char* review_deleted = "<SCRIPT language=JavaScript>alert('操作成功！评论已删除！');</SCRIPT>";

TEST_P(ServicePageTest, ReviewsArePagedEighteenAtATimeWithTheSpecifiedNormalisation) {
  // 40 reviews at 18 a page give pages of 18, 18 and 4. The ids are taken to be 1 to 40, so the
  // table must start out empty.
  for (int n = 1; n <= 40; ++n) add_review("review " + std::to_string(n));
  const auto shown = [&](const char* page) {
    return all_of(open("admin_product_bbs", {{"page", page}}).body, R"re(name="selAnnounce" value="([0-9]+)")re");
  };
  EXPECT_EQ(shown("1").front(), "40");
  EXPECT_EQ(shown("5"), (std::vector<std::string>{"4", "3", "2", "1"}));  // past the last: the last
  EXPECT_EQ(shown("0").size(), 18u);
  EXPECT_EQ(shown("x").front(), "40");
  db().execute("DELETE FROM j_pvote WHERE id <= 4");
  // An offset equal to the count is treated differently from one beyond it: (3 - 1) * 18 = 36
  // leads to page 1, while page 5 above, at 72 of 40, got the last page.
  EXPECT_EQ(shown("3").front(), "40");  // 36 reviews: page 3 starts at the count, so page 1
  const std::string body = open("admin_product_bbs", {{"page", "2"}}).body;
  EXPECT_NE(body.find("<a href=admin_product_bbs.asp?page=1>首页</a>"), std::string::npos);
  EXPECT_NE(body.find("</b>条评论 <b>18</b>条评论/页"), std::string::npos);
}

TEST_P(ServicePageTest, ReviewsAreSearchedShownCleanedAndDeletedByTheTickedIds) {
  const auto a = add_review("<script>x</script> good");
  const auto b = add_review("bad");
  const auto c = add_review("good too");
  add_review("other");
  const std::string found = open("admin_product_bbs", {{"txtitle", " GOOD "}}).body;
  EXPECT_EQ(all_of(found, R"re(name="selAnnounce" value="([0-9]+)")re"),
            (std::vector<std::string>{std::to_string(c), std::to_string(a)}));
  // The stored markup is shown as text, and the s of script is also turned into an entity.
  EXPECT_NE(found.find("rows=\"5\">\r\n&lt;&#115;cript&gt;x&lt;/&#115;cript&gt; good</textarea>"), std::string::npos);
  EXPECT_NE(found.find("<td>&lt;u&gt;</td><td><a href=\"../shop/showproduct.ASP?id=5\" target=\"_blank\">"),
            std::string::npos);

  const auto out = open("admin_product_bbs", {}, {{"selAnnounce", std::to_string(a)}, {"selAnnounce", std::to_string(c)},
                                                  {"selAnnounce", "x"}});
  // One alert for each ticked value, x included, though two rows go.
  const std::string alerts = std::string(review_deleted) + review_deleted + review_deleted;
  EXPECT_NE(out.body.find("</head>\r\n" + alerts + "<body"), std::string::npos);
  EXPECT_EQ(ids_of("j_pvote"), std::to_string(b) + " " + std::to_string(c + 1));

  db().execute("DELETE FROM j_pvote");
  EXPECT_NE(open("admin_product_bbs", {}).body.find("<p align='center'> 还 没 有 任 何 评 论 </p></td></tr>"),
            std::string::npos);
}

TEST_P(ServicePageTest, MessagesAreListedByTheirFiltersAndPagedWithThem) {
  // Odd numbers come from li, 23 in all, even ones from wang, 22.
  for (int n = 1; n <= 45; ++n) add_message("t" + std::to_string(n), n % 2 ? "li" : "wang", "admin", "A-" + std::to_string(n));
  add_message("", "li", "admin", "A-99");  // no title: never listed
  const auto listed = [&](const TextPairs& query) {
    return all_of(open("admin_msg", query).body, R"re(action=msgre&amp;id=([0-9]+)">回复)re");
  };
  EXPECT_EQ(listed({{"action", "msg"}}).size(), 20u);
  EXPECT_EQ(listed({{"action", "msg"}, {"page", "3"}}).size(), 5u);
  EXPECT_EQ(listed({{"action", "msg"}, {"user_id", "li"}}).size(), 20u);
  EXPECT_EQ(listed({{"action", "msg"}, {"user_id", "li"}, {"page", "2"}}).size(), 3u);
  // The order number is matched in part and without regard to case, so a-4 finds 4 and 40 to 45;
  // the subject must match in full, so t4 does not find t40.
  EXPECT_EQ(listed({{"action", "msg"}, {"order_number", "a-4"}}), (std::vector<std::string>{"45", "44", "43", "42", "41", "40", "4"}));
  EXPECT_EQ(listed({{"action", "msg"}, {"subject", "t4"}}), std::vector<std::string>{"4"});
  EXPECT_EQ(listed({{"action", "msg"}, {"to_user", "li"}}).size(), 0u);

  // li's messages run 45, 43 and so on down to 1. The first 20 end at 7, which leaves 5, 3 and 1
  // for page 2, so the delete link for id 5 is looked for there.
  const std::string second = open("admin_msg", {{"action", "msg"}, {"user_id", "li"}, {"page", "2"}}).body;
  EXPECT_NE(second.find(" 共 <b>23</b> 张单, 页次:<b><font color=red>2</font>/2</b>, 当前从第<font color=red>21</font>"
                        "张开始。<a href=\"admin_msg.asp?action=msg&amp;user_id=li&amp;page=1\">上一页</a>&nbsp; 直接到第"),
            std::string::npos);
  EXPECT_NE(second.find("href=\"admin_msg.asp?action=msg&amp;del=elt&amp;id=5&amp;user_id=li&amp;page=2\" "
                        "onClick=\"checkclick('确定要删除吗？')\">删除</a>]"),
            std::string::npos);
  EXPECT_NE(second.find("action=\"admin_msg.asp?action=msg&amp;user_id=li\""), std::string::npos);
  const std::string middle = open("admin_msg", {{"action", "msg"}, {"page", "2"}}).body;
  EXPECT_NE(middle.find("page=1\"> 上一页</a><a href=\"admin_msg.asp?action=msg&amp;page=3\">下一页</a>"), std::string::npos);
  EXPECT_NE(middle.find("<td width=\"11%\">2024-3-5</td>"), std::string::npos);

  open("admin_msg", {{"action", "msg"}, {"del", "elt"}, {"id", "45"}});
  // Put into the SQL as it stands, this id would match every row; the next check still finds 44 at
  // the top.
  open("admin_msg", {{"action", "msg"}, {"del", "elt"}, {"id", "1 OR 1=1"}});
  EXPECT_EQ(listed({{"action", "msg"}}).front(), "44");
}

TEST_P(ServicePageTest, OpeningAMessageMarksItReadAndAReplyIsStoredCleanedAndMarksItReplied) {
  const auto id = add_message("<退货>", "li&co", "admin", "A-1");
  const std::string view = open("admin_msg", {{"action", "msgre"}, {"id", std::to_string(id)}}).body;
  EXPECT_EQ(text_of(db().scalar("SELECT ifview FROM j_pmessage WHERE id = ?", {Variant(id)})), "1");
  EXPECT_NE(view.find("2024-3-5 9:30:00，li&amp;co给您发送的消息！"), std::string::npos);
  EXPECT_NE(view.find("value=\"Re &lt;退货&gt;\""), std::string::npos);
  EXPECT_NE(view.find("class=\"form\">\r\n== 在 2024-3-5 9:30:00 您来信中写道： ==\r\n&lt;b&gt;hi&lt;/b&gt;\r\n"), std::string::npos);
  EXPECT_NE(view.find("name=\"o_number\" value=\"A-1\"><input type=\"hidden\" name=\"user_id\" value=\"li&amp;co\">"),
            std::string::npos);

  // The query's action opens the message, the form's action re stores the reply. The hidden fields
  // seen above supply the recipient and the order number.
  const auto reply = open("admin_msg", {{"action", "msgre"}, {"id", std::to_string(id)}},
                          {{"action", "re"}, {"subject", "Re x"}, {"msg", "<i>it's</i>"}, {"user_id", "li&co"},
                           {"o_number", "A-1"}, {"id", std::to_string(id)}});
  EXPECT_EQ(reply.body, "<script>alert('回复成功！点击关闭此页');location.href='admin_msg.asp?action=msg';</script>");
  // Ordered by id, the first row is the original and the second the reply. stored is const, so a
  // copy is moved on.
  const auto stored = db().query("SELECT subject, msg, user_id, to_user, order_number, ifview, ifre FROM j_pmessage ORDER BY id");
  EXPECT_EQ(text_of(stored["ifre"]), "1");
  auto row = stored;
  row.move_next();
  // Cleaning happens when the reply is stored: tags are escaped and the apostrophe becomes a
  // typographic one. The name li&co, in contrast, is stored unescaped.
  EXPECT_EQ(text_of(row["msg"]), "&lt;i&gt;it’s&lt;/i&gt;");
  // The reply reverses the direction, from admin to li&co, and starts out unread and unreplied.
  EXPECT_EQ(text_of(row["user_id"]) + "|" + text_of(row["to_user"]) + "|" + text_of(row["order_number"]) + "|" +
                text_of(row["ifview"]) + text_of(row["ifre"]),
            "admin|li&co|A-1|00");
}

TEST_P(ServicePageTest, OrderListShowsStatesPagesTenAndTheCleanUpsSpareLinesWithAHold) {
  for (int n = 1; n <= 25; ++n) add_line({{"order_number", "N" + std::to_string(n)}, {"dlid", "admin"}});
  const auto listed = [&](const TextPairs& query) {
    return all_of(open("admin_orders_list", query).body, R"(admin_orders_viwes\.asp\?id=([0-9]+))");
  };
  EXPECT_EQ(listed({}).size(), 10u);
  EXPECT_EQ(listed({{"page", "3"}}).size(), 5u);
  const std::string second = open("admin_orders_list", {{"page", "2"}}).body;
  EXPECT_NE(second.find("共<b>25</b>张订单 页次:<b><font color=red>2</font>/3</b> 当前从第<font color=red>11</font>张开始。"
                        "<a href=\"admin_orders_list.asp?user_id=&amp;order_number=&amp;page=1\"> 上一页</a>"
                        "<a href=\"admin_orders_list.asp?user_id=&amp;order_number=&amp;page=3\"> 下一页</a>"),
            std::string::npos);
  EXPECT_EQ(listed({{"order_number", " n2 "}}).size(), 7u);  // N2, N20..N25
  EXPECT_EQ(listed({{"user_id", "2"}}).size(), 0u);

  db().execute("DELETE FROM j_porders");
  // The list shows these states, then two clean-ups remove lines in turn: qlwx takes A, which has
  // both marks, and C, which is invalid; qldz takes E, which is settled. D has one mark only and
  // stays until it is deleted by id.
  const auto both_marks = add_line({{"order_number", "A"}, {"dianqn", "yes"}, {"dianun", "ope"}, {"product_qn", 1}});
  const auto invalid_held = add_line({{"order_number", "B"}, {"order_cw", 1}, {"errmsg", "it''s<br>\nok"}});
  const auto invalid = add_line({{"order_number", "C"}, {"order_cw", 1}, {"user_id", ""}});
  const auto one_mark = add_line({{"order_number", "D"}, {"dianqn", "yes"}, {"dianun", "no"}});
  const auto settled = add_line({{"order_number", "E"}, {"product_qn", 1}, {"order_zf", 1}});
  const auto settled_held = add_line({{"order_number", "B"}, {"product_qn", 1}});
  // The hold belongs to the order number, not to a line, so this single row protects both lines
  // numbered B.
  db().execute("INSERT INTO j_pordercha (order_number, userid, jinger) VALUES ('B', 1, 30)");

  const std::string body = open("admin_orders_list", {}).body;
  EXPECT_NE(body.find("<td><font color=#FF0000>无效订单</font></td>"), std::string::npos);
  EXPECT_NE(body.find("<td>代理删除</td>"), std::string::npos);
  // errmsg is converted back before it is escaped: the doubled apostrophe becomes one and then an
  // entity, and the break tag with its newline becomes a CRLF.
  EXPECT_NE(body.find("<font color=#FF0000>无效订单，货款已反还！</font></td><td width=\"13%\">附加信息：</td>"
                      "<td width=\"26%\">it&#39;s\r\nok</td>"),
            std::string::npos);
  EXPECT_NE(body.find("有效订单|<font color=#0000FF>货款已到账</font>"), std::string::npos);
  EXPECT_NE(body.find("<font color=#FF0000>已经支付</font><font color=#0000FF>|</font>尚未发货"), std::string::npos);
  EXPECT_EQ(body.find("?id=" + std::to_string(invalid) + "\""), std::string::npos);  // no buyer: not listed

  // The action is trimmed, and user_id 9 does not narrow the clean-up: A belongs to buyer 1 and is
  // removed all the same. C goes too, although the list leaves it out.
  open("admin_orders_list", {{"action", " qlwx "}, {"user_id", "9"}});
  EXPECT_EQ(ids_of("j_porders"), std::to_string(invalid_held) + " " + std::to_string(one_mark) + " " +
                                     std::to_string(settled) + " " + std::to_string(settled_held));
  open("admin_orders_list", {{"action", "QLDZ"}});
  open("admin_orders_list", {{"action", "qldz"}});
  EXPECT_EQ(ids_of("j_porders"), std::to_string(invalid_held) + " " + std::to_string(one_mark) + " " +
                                     std::to_string(settled_held));
  (void)both_marks;

  const auto deleted = open("admin_orders_list", {{"action", "del"}, {"id", std::to_string(one_mark)}, {"page", "3&x"}});
  // The redirect is relative, so it leads back to the same page, with the page value encoded but
  // not checked.
  EXPECT_EQ(deleted.redirect, "?page=3%26x");
  EXPECT_EQ(ids_of("j_porders"), std::to_string(invalid_held) + " " + std::to_string(settled_held));
  EXPECT_NE(open("admin_orders_list", {{"order_number", "zzz"}}).body.find(
                "<span class=\"STYLE1\">该用户</span>至今没有任何定单信息！"),
            std::string::npos);
}

TEST_P(ServicePageTest, TheSellerCellNamesTheHeadOfficeTheAgentOrAnExpiredAgent) {
  const auto agent = static_cast<std::int32_t>(test_support::add_agent_account(db(), "daili"));
  db().execute("UPDATE j_admin SET adname = '<张>' WHERE id = ?", {Variant(agent)});
  // Listed newest first, these lines appear in reverse: admin, Admin, then the agent. The spelling
  // counts: admin is the head office, while Admin is taken for an agent that no longer exists.
  add_line({{"dlid", std::to_string(agent)}});
  add_line({{"dlid", "Admin"}});
  add_line({{"dlid", "admin"}});
  const std::string body = open("admin_orders_list", {}).body;
  const auto head_office = body.find("<td></td><td>admin</td>");
  const auto expired = body.find("<td></td><td>代理已过期！</td>");
  const auto named = body.find("<td></td><td><a href=\"dlzn.asp?id=" + std::to_string(agent) + "\">&lt;张&gt;</a></td>");
  // npos is the largest position, so once named is known to be found, the two comparisons also
  // fail if either of the others is missing.
  EXPECT_NE(named, std::string::npos);
  EXPECT_LT(head_office, expired);
  EXPECT_LT(expired, named);
}

TEST_P(ServicePageTest, OrderDetailFindsTheLineByIdOrTheNewestOfItsNumber) {
  const char* missing = "<SCRIPT language=JavaScript>alert('对不起，定单号不存在！');javascript:history.go(-1)</SCRIPT>";
  const auto first = add_line({{"order_number", "AB12"}, {"other", ""}});
  add_line({{"order_number", "AB12"}, {"to_adds", "<路>"}});
  // None of these finds a line. A filled id decides alone, so 999 is not rescued by the valid
  // number next to it.
  for (const TextPairs& query : {TextPairs{{"id", "999"}, {"order_number", "AB12"}}, TextPairs{{"id", "x"}},
                                 TextPairs{{"order_number", "zz"}}, TextPairs{}}) {
    const auto out = open("admin_orders_viwes", query);
    EXPECT_TRUE(out.ended_early);
    EXPECT_EQ(out.body.substr(out.body.size() - std::string(missing).size()), missing);
  }
  // j_id 1 is the buyer that add_line gives a line by default.
  db().execute("INSERT INTO j_user (j_id, j_f_s, j_name) VALUES (1, 0, 'buyer')");
  // A blank id counts as not given, and of the two lines numbered AB12 the later one, with the
  // address, is shown.
  const auto newest = open("admin_orders_viwes", {{"id", ""}, {"order_number", "AB12"}}).body;
  EXPECT_NE(newest.find("<td>收货地址：</td><td>&lt;路&gt;</td>"), std::string::npos);
  const auto by_id = open("admin_orders_viwes", {{"id", std::to_string(first)}}).body;
  EXPECT_NE(by_id.find("<td>附加说明：</td><td>没有附加说明</td>"), std::string::npos);
  EXPECT_NE(by_id.find("<td>会员类别：</td><td></td>"), std::string::npos);
}

LANTEVA_ON_BOTH_ENGINES(ServicePageTest);

}  // namespace
}  // namespace lanteva
