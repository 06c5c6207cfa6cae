/*
 * Marks order lines through the admin_orders page and checks what that does to money. A test seeds
 * a member, an order line and usually a hold, which is an amount kept in j_pordercha under the
 * order number. It then posts the form and reads back the balance, flags, hold and ledger rows in
 * j_xiaofei. Posting order_cw=y pays the hold into the member's zj, writes a ledger row, sets the
 * line's quantity to 0 and removes the hold, so a repeated save finds nothing to pay. The
 * concurrent test repeats this through a running server.
 */
#include "frame/registry.h"
#include "platform/db/money.h"
#include "platform/gbk.h"
#include "server/loopback.h"
#include "shop_page_test.h"
#include "support/back_office.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace lanteva {
namespace {

using test_support::PageRequest;
using test_support::TextPairs;

// Ends the body of a save whether or not money moved: a repeated or refused refund puts its alert
// in front of this text.
constexpr const char* saved = "订单资料已修改成功，本页面2秒后返回.<meta http-equiv=refresh content=2;url=admin_orders_list.asp>";
constexpr const char* nothing_held =
    "<script language=javascript>alert('货款已反还！或站外交易！');location.href='admin_orders_list.asp'</script>";

class OrderStateTest : public test_support::ShopPageTest {
 protected:
  // kind goes into j_f_s. The tests use 1 for a teacher, 2 for a student and 0 for neither, and it
  // decides which ledger column receives the member's id.
  std::int32_t add_member(int kind, double balance) const {
    return static_cast<std::int32_t>(db().insert("INSERT INTO j_user (j_f_s, j_name, zj) VALUES (?, 'buyer', ?)",
                                                 {Variant(std::int16_t(kind)), Variant(balance)}, "j_id"));
  }
  // The buyer's id is bound as text here but as a number in add_hold. The quantity starts at 1, so
  // a 0 read later proves that the save changed it.
  std::int32_t add_line(const std::string& order, std::int32_t buyer, const std::string& product = "书包") const {
    return static_cast<std::int32_t>(db().insert(
        "INSERT INTO j_porders (order_number, user_id, product_name, product_qn, dlid) VALUES (?, ?, ?, 1, 'admin')",
        {Variant(order), Variant(std::to_string(buyer)), Variant(product)}, "id"));
  }
  void add_hold(const std::string& order, std::int32_t buyer, double amount) const {
    db().execute("INSERT INTO j_pordercha (order_number, userid, jinger) VALUES (?, ?, ?)",
                 {Variant(order), Variant(buyer), Variant(amount)});
  }
  // Posts the edit form for one line. r_number is fixed to OTHER, so a page that looked up the
  // hold by the posted number instead of the line's own order would miss it or pay the wrong one.
  test_support::PageResult save(std::int32_t line, const TextPairs& fields) {
    PageRequest request;
    request.form = fields;
    request.form.insert(request.form.end(), {{"action", "modi"}, {"id", std::to_string(line)}, {"r_number", "OTHER"}});
    return page("admin_orders", request);
  }
  // Sends the id in the query and no action, which opens the form without saving.
  std::string form_of(std::int32_t line) {
    PageRequest request;
    request.query = {{"id", std::to_string(line)}};
    return page("admin_orders", request).body;
  }
  // The statement needs exactly one placeholder, which takes key.
  std::string value(const std::string& sql, std::int32_t key) const { return text_of(db().scalar(sql, {Variant(key)})); }
  // Gives one text line per ledger row with a space after each column. An empty column leaves just
  // its space, so a teacher's row has two spaces after the id (no j_st_id) and a student's row
  // begins with one (no j_te_id).
  std::string movements() const {
    std::string rows;
    for (auto row = db().query("SELECT j_te_id, j_st_id, \"use\", zong, reason, leibie, xf FROM j_xiaofei ORDER BY xiaofei_id");
         !row.eof(); row.move_next()) {
      for (const char* column : {"j_te_id", "j_st_id", "use", "zong", "reason", "leibie", "xf"}) rows += text_of(row[column]) + " ";
      rows += "\n";
    }
    return rows;
  }
};

TEST_P(OrderStateTest, AnInvalidLineHandsItsHoldBackOnceAndTheNextSaveSaysItWasHandedBack) {
  const auto teacher = add_member(1, 100);
  // An earlier line of the same order with another product: the ledger must name the product of
  // the line that was saved, not the first one found under N1.
  add_line("N1", teacher, "别的");
  const auto line = add_line("N1", teacher);
  add_hold("N1", teacher, 30);
  add_hold("OTHER", teacher, 500);  // the browser's r_number is never followed

  EXPECT_EQ(save(line, {{"order_cw", "y"}, {"errmsg", "坏了"}}).body, std::string("\r\n\r\n") + saved);
  // 100 plus the 30 held for N1. Paying the hold of OTHER instead would give 600.
  EXPECT_EQ(value("SELECT zj FROM j_user WHERE j_id = ?", teacher), "130");
  EXPECT_EQ(value("SELECT product_qn FROM j_porders WHERE id = ?", line), "0");
  EXPECT_EQ(value("SELECT order_cw FROM j_porders WHERE id = ?", line), "1");
  EXPECT_EQ(movements(), std::to_string(teacher) + "  30 130 1 2 购买：书包失败 \n");
  EXPECT_EQ(text_of(db().scalar("SELECT COUNT(*) FROM j_pordercha WHERE order_number = 'N1'")), "0");

  // Once the line is invalid its form carries order_cw=y as a hidden field instead of a box, so
  // later saves from it ask for the refund again and must find it already done.
  const std::string form = form_of(line);
  EXPECT_NE(form.find("<input type=\"hidden\" name=\"order_cw\" value=\"y\"><span class=\"STYLE1\">货款已反还！</span>"),
            std::string::npos);
  EXPECT_EQ(save(line, {{"order_cw", "y"}}).body, std::string("\r\n\r\n") + nothing_held + saved);
  EXPECT_EQ(value("SELECT zj FROM j_user WHERE j_id = ?", teacher), "130");
  EXPECT_EQ(movements(), std::to_string(teacher) + "  30 130 1 2 购买：书包失败 \n");
}

TEST_P(OrderStateTest, StudentsAndOtherKindsAndAMissingBuyer) {
  const auto student = add_member(2, 0);
  const auto neither = add_member(0, 5);
  const auto s_line = add_line("S", student), n_line = add_line("N", neither), gone_line = add_line("G", 999);
  add_hold("S", student, 12.5);
  add_hold("N", neither, 1);
  add_hold("G", 999, 7);
  save(s_line, {{"order_cw", "y"}});
  save(n_line, {{"order_cw", "y"}});
  // Kind 2 fills the second column only. Kind 0 fills neither, yet its balance still rises, from 5
  // to 6.
  EXPECT_EQ(movements(), " " + std::to_string(student) + " 12.5 12.5 1 2 购买：书包失败 \n  1 6 1 2 购买：书包失败 \n");

  const auto out = save(gone_line, {{"order_cw", "y"}});
  EXPECT_NE(out.body.find("alert('对不起，会员不存在！货款未能反还！')"), std::string::npos);
  // No member 999 exists, so the hold and the quantity stay as they were, but the line is still
  // flagged as invalid.
  EXPECT_EQ(text_of(db().scalar("SELECT COUNT(*) FROM j_pordercha WHERE order_number = 'G'")), "1");
  EXPECT_EQ(value("SELECT product_qn FROM j_porders WHERE id = ?", gone_line), "1");
  EXPECT_EQ(value("SELECT order_cw FROM j_porders WHERE id = ?", gone_line), "1");
}

TEST_P(OrderStateTest, ARefundBeyondTheRangeOfMoneyChangesNoBalanceAndKeepsTheHold) {
  // The balance starts exactly at the limit, so even a hold of 0.5 would go past it. The refund
  // must then fail as a whole: balance, hold, quantity and ledger all stay.
  const auto rich = add_member(1, db::Money::limit);
  const auto line = add_line("R", rich);
  add_hold("R", rich, 0.5);
  EXPECT_EQ(save(line, {{"order_cw", "y"}}).body,
            "\r\n\r\n<script language=javascript>alert('对不起，反还后余额超出范围！货款未能反还！');"
            "location.href='admin_orders_list.asp'</script>" + std::string(saved));
  EXPECT_EQ(value("SELECT zj FROM j_user WHERE j_id = ?", rich), "100000000000");
  EXPECT_EQ(text_of(db().scalar("SELECT COUNT(*) FROM j_pordercha WHERE order_number = 'R'")), "1");
  EXPECT_EQ(value("SELECT product_qn FROM j_porders WHERE id = ?", line), "1");
  EXPECT_EQ(movements(), "");
}

TEST_P(OrderStateTest, FlagsAndRemarkAreSavedAndAnUnchangedFormKeepsThem) {
  const auto buyer = add_member(1, 0);
  const auto line = add_line("F", buyer);
  std::string form = form_of(line);
  EXPECT_NE(form.find("cols=\"60\">\r\n此订单并非错误订单</textarea>"), std::string::npos);
  EXPECT_NE(form.find("<input type=\"checkbox\" name=\"order_zf\" value=\"y\">已支付"), std::string::npos);

  EXPECT_EQ(save(line, {{"order_zt", "y"}, {"order_zf", "Y"}, {"errmsg", " it's <b>\r\nsent "}}).body,
            std::string("\r\n\r\n") + saved);
  const std::string stored = value("SELECT errmsg FROM j_porders WHERE id = ?", line);
  // The remark is trimmed, its apostrophe doubled, its angle brackets turned into entities and its
  // line break stored as <br> plus a newline.
  EXPECT_EQ(stored, "it''s &lt;b&gt;<br>\nsent");
  // Shipped is 1 and paid is 0, because the capital Y posted for order_zf does not count as y.
  EXPECT_EQ(value("SELECT order_zt FROM j_porders WHERE id = ?", line) + value("SELECT order_zf FROM j_porders WHERE id = ?", line),
            "10");
  form = form_of(line);
  // The form reverses the stored remark: the doubled apostrophe is one again and <br> is a line
  // break. The ampersands of the stored entities are escaped, so the browser shows and sends back
  // &lt;b&gt; literally.
  EXPECT_NE(form.find("cols=\"60\">\r\nit&#39;s &amp;lt;b&amp;gt;\r\nsent</textarea>"), std::string::npos);
  EXPECT_NE(form.find("name=\"order_zt\" value=\"y\" checked>已发货"), std::string::npos);

  // What the browser sends back from that area, unchanged; the line is now
  // invalid, and its shipped flag stays though its form has no box for it.
  save(line, {{"errmsg", "it's &lt;b&gt;\r\nsent"}, {"order_cw", "y"}, {"order_zt", "y"}});
  save(line, {{"errmsg", "it's &lt;b&gt;\r\nsent"}, {"order_cw", "y"}});
  // Saving leaves ampersands alone, so entities that come back from the form are stored as they
  // are and do not grow with each round.
  EXPECT_EQ(value("SELECT errmsg FROM j_porders WHERE id = ?", line), stored);
  EXPECT_EQ(value("SELECT order_zt FROM j_porders WHERE id = ?", line), "1");

  EXPECT_NE(save(4242, {{"order_cw", "y"}}).body.find("alert('对不起，定单号不存在！')"), std::string::npos);
  EXPECT_NE(form_of(4242).find("alert('对不起，定单号不存在！')"), std::string::npos);
}

TEST_P(OrderStateTest, TheOrderDetailShowsTheBuyer) {
  const auto student = add_member(2, 88);
  const auto line = add_line("D", student);
  PageRequest request;
  request.query = {{"id", std::to_string(line)}};
  const std::string body = page("admin_orders_viwes", request).body;
  EXPECT_NE(body.find("<td>会员类别：</td><td><span class=\"STYLE1\">学员</span></td>"), std::string::npos);
  EXPECT_NE(body.find("<td>账户余额：</td><td>88元</td>"), std::string::npos);
  // With the buyer gone the page still writes the ordered goods and then ends with the alert,
  // which is why the end of the body is compared.
  db().execute("DELETE FROM j_user");
  const auto gone = page("admin_orders_viwes", request);
  EXPECT_NE(gone.body.find("所订商品"), std::string::npos);
  const std::string member_gone = "<SCRIPT language=JavaScript>alert('对不起，会员不存在！');javascript:history.go(-1)</SCRIPT>";
  EXPECT_EQ(gone.body.substr(gone.body.size() - member_gone.size()), member_gone);
}

// A hundred saves of the same invalid line at once, through the real
// server: the hold is handed back exactly once.
TEST_P(OrderStateTest, HundredConcurrentSavesThroughTheServerRefundOnce) {
  const auto buyer = add_member(1, 100);
  const auto line = add_line("R", buyer);
  add_hold("R", buyer, 30);
  test_support::add_staff_account(db(), "boss", "1", "pw");
  test_support::LoopbackServer server(component_registry(), connection_string(), {.workers = 8});
  test_support::Visitor staff(server.port());
  staff.post("/vemo/admin_denglu/login.asp", "username=boss&password=pw");
  // Stops before any thread starts if the sign-in gave no session.
  ASSERT_FALSE(staff.cookie.empty());

  std::vector<std::thread> saves;
  // Sized before the threads start, so each one writes its own element without a lock. The loop
  // captures n by value because it changes while the threads run.
  std::vector<int> statuses(100);
  for (int n = 0; n < 100; ++n) {
    saves.emplace_back([&, n] {
      // Each thread posts from its own copy of the visitor, which carries the same signed-in
      // session.
      test_support::Visitor same = staff;
      statuses[n] = same.post("/vemo/admin_denglu/admin_orders.asp",
                              "action=modi&order_cw=y&errmsg=x&id=" + std::to_string(line)).result_int();
    });
  }
  for (auto& thread : saves) thread.join();
  for (int status : statuses) EXPECT_EQ(status, 200);
  // One payment gives 130, where a second would give 160. The single ledger row confirms it.
  EXPECT_EQ(value("SELECT zj FROM j_user WHERE j_id = ?", buyer), "130");
  EXPECT_EQ(text_of(db().scalar("SELECT COUNT(*) FROM j_xiaofei")), "1");
}

LANTEVA_ON_BOTH_ENGINES(OrderStateTest);

}  // namespace
}  // namespace lanteva
