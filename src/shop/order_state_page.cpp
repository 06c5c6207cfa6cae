// The order state form "admin_orders.asp": a line's paid, shipped and
// invalid flags and its remark, and their save. Saving a line as invalid
// hands the order's held payment back to the buyer (order_refund.h).
#include "frame/html.h"
#include "frame/ids.h"
#include "frame/page.h"
#include "platform/db/sql_writer.h"
#include "shop/order_refund.h"
#include "shop/orders.h"

#include <optional>
#include <string>

namespace lanteva {
namespace {

constexpr const char* saved_reply =
    "订单资料已修改成功，本页面2秒后返回.<meta http-equiv=refresh content=2;url=admin_orders_list.asp>";
constexpr const char* no_such_line =
    "<SCRIPT language=JavaScript>alert('对不起，定单号不存在！');javascript:history.go(-1)</SCRIPT>";
// Also the reply to a repeated save of a line already refunded, because its hold was deleted the
// first time.
constexpr const char* nothing_held =
    "<script language=javascript>alert('货款已反还！或站外交易！');location.href='admin_orders_list.asp'</script>";
// The line is saved invalid; a later save tries the refund again.
constexpr const char* no_buyer =
    "<script language=javascript>alert('对不起，会员不存在！货款未能反还！');location.href='admin_orders_list.asp'</script>";
// Likewise: the line is saved invalid, the hold stays.
constexpr const char* beyond_range =
    "<script language=javascript>alert('对不起，反还后余额超出范围！货款未能反还！');location.href='admin_orders_list.asp'</script>";

// The posted form after conversion. line is empty when the id sent does not parse. shipped_sent
// says only that order_zt was in the request: a browser sends nothing for an unticked box, so its
// absence alone cannot tell "unticked" from "not on the form".
struct OrderStateSave {
  std::optional<std::int32_t> line;
  std::string remark;  // cleaned by html
  bool shipped_sent = false, shipped = false, paid = false, invalid = false;
};

// Set means exactly 1: a value that does not convert falls back to 0, and 2 or -1 also read as not
// set.
bool is_set(const Variant& flag) { return TryCLng(flag).value_or(0) == 1; }

// Writes the form that posts back to admin_orders. A flag the form may still change is a check
// box; one it may not take back is a red caption with a hidden "y", so that the next save sends it
// again.
void write_state_form(frame::Html& out, const db::RecordSet& line, const std::string& id_sent) {
  const bool paid = is_set(line["order_zf"]), shipped = is_set(line["order_zt"]), invalid = is_set(line["order_cw"]);
  const std::string stored = text_of(line["errmsg"]);
  // An empty remark or the stored "无" is shown as the default sentence. Other text is undone
  // first, because the save passes the area's content through html again.
  const std::string remark = stored.empty() || stored == "无" ? "此订单并非错误订单" : shop::remark_as_typed(stored);
  out.raw("<html>\r\n<style type=\"text/css\">.STYLE1 {color: #FF0000}</style>\r\n"
          "<link href=\"Image/rivel.css\" rel=\"stylesheet\" type=\"text/css\">\r\n<head><title>电子购物程式后台管理</title>"
          "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">"
          "<link href=\"inc/css.css\" rel=\"stylesheet\" type=\"text/css\"></head>\r\n"
          "<body background=\"../xsnews/images/bg.gif\">\r\n<table height=\"50\"><tr><td></td></tr></table>\r\n"
          "<table width=\"650\" border=\"0\" align=\"center\" cellpadding=\"0\" cellspacing=\"0\"><tr>"
          "<td height=\"27\" align=\"center\" background=\"Image/lan1.gif\" class=\"t2\">用户订单相关操作</td></tr></table>\r\n"
          "<form name=\"orders\" method=\"post\" action=\"admin_orders.asp\">\r\n"
          "<table width=\"650\" border=\"0\" align=\"center\" cellpadding=\"2\" cellspacing=\"1\">\r\n"
          "<tr bgcolor=\"#6699CC\"><td width=\"15%\">订单状态：</td><td>");
  if (paid) {
    out.hidden_field("order_zf", "y").raw("<span class=\"STYLE1\">货款已付！</span> ");
  } else {
    out.check_box("type=\"checkbox\" name=\"order_zf\"", "y", false).raw("已支付 ");
  }
  // The hidden order_cw makes each later save of an invalid line call refund_order_line again,
  // which is how a refund refused earlier gets its next try.
  if (invalid) {
    out.hidden_field("order_cw", "y").raw("<span class=\"STYLE1\">货款已反还！</span>");
  } else {
    out.check_box("type=\"checkbox\" name=\"order_zt\"", "y", shipped)
        .raw("已发货 ")
        .check_box("type=\"checkbox\" name=\"order_cw\"", "y", false)
        .raw("无效订单");
  }
  out.raw("</td></tr>\r\n<tr bgcolor=\"#B0CBE6\"><td>附加信息：</td><td>")
      .text_area("name=\"errmsg\" rows=\"3\" cols=\"60\"", remark)
      .raw("</td></tr>\r\n<tr bgcolor=\"#D6DFF7\"><td colspan=\"2\" align=\"center\">"
           "<input type=\"submit\" name=\"Submit\" value=\"修改\"> <input type=\"reset\" name=\"Submit2\" value=\"重填\">")
      .hidden_field("r_number", line["order_number"])
      .hidden_field("id", id_sent)
      .hidden_field("action", "modi")
      .raw("</td></tr>\r\n</table>\r\n</form>\r\n</body>\r\n</html>\r\n");
}

}  // namespace

// Serves both halves of the page: action "modi" saves and ends the response, anything else shows
// the form for the id sent.
void setup::admin_orders() {
  frame::Page page = frame::open_page(*this);
  frame::Html out(page.response);
  out.raw("\r\n\r\n");

  if (text_of(page.request("action")) == "modi") {
    OrderStateSave save;
    save.line = frame::parse_id(text_of(GGG("id")));
    Variant remark = GGG("errmsg");
    save.remark = text_of(html(remark));
    save.shipped_sent = !GGG("order_zt").is_empty();
    save.shipped = text_of(GGG("order_zt")) == "y";
    save.paid = text_of(GGG("order_zf")) == "y";
    save.invalid = text_of(GGG("order_cw")) == "y";
    id = Variant(save.line.value_or(0));

    // Read before the update, because the shipped flag written below depends on the old order_cw.
    // An id that did not parse is queried as 0, and the test of save.line then refuses it whatever
    // the query found.
    const db::RecordSet stored =
        page.database->query("SELECT order_zt, order_cw FROM j_porders WHERE id = ?", {Variant(save.line.value_or(0))});
    // The response has to end here: the code below reads the stored row and dereferences
    // save.line.
    if (!save.line || stored.eof()) {
      out.raw(no_such_line);
      page.response.End();
    }
    // An invalid line's form has no shipped box: its flag stays as it was.
    const bool shipped = is_set(stored["order_cw"]) && !save.shipped_sent ? is_set(stored["order_zt"]) : save.shipped;
    db::update_rows(*page.database, "j_porders",
                    {{"errmsg", save.remark},
                     {"order_zt", std::int32_t{shipped ? 1 : 0}},
                     {"order_zf", std::int32_t{save.paid ? 1 : 0}},
                     {"order_cw", std::int32_t{save.invalid ? 1 : 0}}},
                    db::equal_to("id", *save.line));
    // Runs after the flags are written and outside that statement, so a refused refund does not
    // take back the invalid mark. A refund that succeeds adds no message; the others put their
    // alert before the saved reply.
    if (save.invalid) {
      switch (shop::refund_order_line(*page.database, *save.line)) {
        case shop::RefundOutcome::refunded: break;
        case shop::RefundOutcome::nothing_held: out.raw(nothing_held); break;
        case shop::RefundOutcome::no_buyer: out.raw(no_buyer); break;
        case shop::RefundOutcome::out_of_range: out.raw(beyond_range); break;
      }
    }
    out.raw(saved_reply);
    page.response.End();
  }

  // The id is kept as text as well, since the form sends it back in its hidden field just as it
  // came.
  const std::string id_sent = text_of(page.request("id"));
  id = Variant(id_sent);
  const auto line_id = frame::parse_id(id_sent);
  const db::RecordSet line = page.database->query(
      "SELECT order_number, order_zf, order_zt, order_cw, errmsg FROM j_porders WHERE id = ?", {Variant(line_id.value_or(0))});
  if (!line_id || line.eof()) {
    out.raw(no_such_line);
    page.response.End();
  }
  write_state_form(out, line, id_sent);
}

}  // namespace lanteva
