// The order detail page "admin_orders_viwes.asp": one order line with its
// delivery and contact data and the buyer's member record. It only reads.
#include "frame/html.h"
#include "frame/ids.h"
#include "frame/page.h"

#include <string>

namespace lanteva {
namespace {

// Both messages send the browser back one step in its history after the alert.
constexpr const char* no_such_line =
    "<SCRIPT language=JavaScript>alert('对不起，定单号不存在！');javascript:history.go(-1)</SCRIPT>";
constexpr const char* no_such_member =
    "<SCRIPT language=JavaScript>alert('对不起，会员不存在！');javascript:history.go(-1)</SCRIPT>";

// Writes a label cell and a value cell. The label and unit go out raw and must be fixed markup,
// while the stored value goes through text.
void write_pair(frame::Html& out, const char* label, const Variant& value, const char* unit = "") {
  out.raw("<td>").raw(label).raw("</td><td>").text(value).raw(unit).raw("</td>");
}

// Needs a record set standing on a row, since it reads columns without testing for the end; the
// caller makes that test. Each table row takes three pairs, six cells, which is the width the
// heading's colspan of 6 expects.
void write_order_tables(frame::Html& out, const db::RecordSet& line) {
  const std::string note = text_of(line["other"]);
  out.raw("<table width=\"650\" border=\"0\" align=\"center\" cellpadding=\"2\" cellspacing=\"1\">\r\n<tr bgcolor=\"#6699CC\">");
  write_pair(out, "订单号：", line["order_number"]);
  write_pair(out, "会员ID：", line["user_id"]);
  write_pair(out, "订单总金额：", line["summoney"], " 元 ");
  out.raw("</tr>\r\n<tr bgcolor=\"#B0CBE6\">");
  write_pair(out, "收货地址：", line["to_adds"]);
  write_pair(out, "收贷人：", line["to_name"]);
  write_pair(out, "支付方式：", line["paymenttype"]);
  out.raw("</tr>\r\n<tr bgcolor=\"#B0CBE6\">");
  write_pair(out, "配送方式：", line["sendtype"]);
  // An empty note is replaced by a fixed phrase so that the cell is not blank.
  write_pair(out, "附加说明：", note.empty() ? Variant("没有附加说明") : Variant(note));
  write_pair(out, "联系电话：", line["tel"]);
  out.raw("</tr>\r\n<tr bgcolor=\"#B0CBE6\">");
  write_pair(out, "联系QQ：", line["qq"]);
  write_pair(out, "联系Email：", line["email"]);
  write_pair(out, "联系手机：", line["mobile"]);
  out.raw("</tr>\r\n</table>\r\n<table width=\"650\" border=\"0\" align=\"center\" cellpadding=\"2\" cellspacing=\"1\">\r\n"
          "<tr><td colspan=\"6\" class=\"t4\">订 货 详 情</td></tr>\r\n<tr bgcolor=\"#B0CBE6\">");
  write_pair(out, "所订商品：", line["product_name"]);
  write_pair(out, "所订件数：", line["basket_count"], "件");
  write_pair(out, "商品单价：", line["price"], "元");
  out.raw("</tr>\r\n</table>\r\n");
}

void write_member_table(frame::Html& out, const db::RecordSet& member) {
  // A missing or non-numeric kind becomes 0. Only 1 and 2 have a label, so 0 and other numbers
  // leave the cell empty.
  const auto kind = TryCLng(member["j_f_s"]).value_or(0);
  out.raw("<table width=\"650\" border=\"0\" align=\"center\" cellpadding=\"2\" cellspacing=\"1\">\r\n"
          "<tr><td colspan=\"6\" class=\"t5\">会 员 详 情</td></tr>\r\n<tr bgcolor=\"#d7b4e0\">");
  write_pair(out, "用户名：", member["j_name"]);
  write_pair(out, "真实姓名：", member["j_namezhen"]);
  out.raw("<td>会员类别：</td><td>")
      .raw(kind == 2 ? "<span class=\"STYLE1\">学员</span>" : kind == 1 ? "<span class=\"STYLE2\">教员</span>" : "")
      .raw("</td></tr>\r\n<tr bgcolor=\"#d7b4e0\">");
  write_pair(out, "所在城市：", member["chenshi"]);
  write_pair(out, "账户余额：", member["zj"], "元");
  write_pair(out, "联系电话：", member["tel"]);
  out.raw("</tr>\r\n<tr bgcolor=\"#d7b4e0\">");
  write_pair(out, "联系QQ：", member["qq"]);
  write_pair(out, "联系Email：", member["email"]);
  write_pair(out, "联系手机：", member["mobile"]);
  out.raw("</tr>\r\n</table>\r\n");
}

}  // namespace

// Finds the order line first, then the member through the buyer id stored in that line. Each
// lookup that finds nothing writes its script and ends the reply.
void setup::admin_orders_viwes() {
  frame::Page page = frame::open_page(*this);
  const std::string line_id = text_of(page.request("id"));
  const std::string order_number = text_of(page.request("order_number"));

  frame::Html out(page.response);
  out.raw("\r\n\r\n\r\n\r\n<html>\r\n<link href=\"Image/rivel.css\" rel=\"stylesheet\" type=\"text/css\">\r\n"
          "<head><title>后台管理</title><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\"></head>\r\n"
          "<body background=\"../xsnews/images/bg.gif\"><br><br>\r\n"
          "<table width=\"650\" border=\"0\" align=\"center\" cellpadding=\"0\" cellspacing=\"0\"><tr>"
          "<td height=\"27\" align=\"center\" background=\"Image/lan1.gif\" class=\"t2\">订 单 详 情</td></tr></table>\r\n");

  db::RecordSet line;
  // A sent id takes precedence over the order number. If it does not parse there is no second try
  // by number: the record set stays empty and the missing-order script follows, even when a valid
  // order_number came along.
  if (!line_id.empty()) {
    if (const auto key = frame::parse_id(line_id)) {
      line = page.database->query("SELECT * FROM j_porders WHERE id = ? ORDER BY id DESC", {Variant(*key)});
    }
  } else if (!order_number.empty()) {
    line = page.database->query("SELECT * FROM j_porders WHERE order_number = ? ORDER BY id DESC", {Variant(order_number)});
  }
  // Covers three cases at once: neither key sent, an id that did not parse, and a query without
  // rows. The writing below depends on End not returning, because it reads columns of this record
  // set.
  if (line.eof()) {
    out.raw(no_such_line);
    page.response.End();
  }
  write_order_tables(out, line);
  // Takes the buyer from the order line, not from the request, so the member shown belongs to the
  // order on the page.
  j_id = line["user_id"];

  db::RecordSet member;
  // The line's user_id is matched against the numeric key j_id of the member table. A value that
  // does not parse skips the query and is treated like a member who does not exist.
  if (const auto buyer = frame::parse_id(text_of(j_id))) {
    member = page.database->query("SELECT * FROM j_user WHERE j_id = ?", {Variant(*buyer)});
  }
  // The order tables are already written by now, so this script comes after them and the reply
  // ends without the member table, the back button or the closing tags.
  if (member.eof()) {
    out.raw(no_such_member);
    page.response.End();
  }
  write_member_table(out, member);
  out.raw("<table width=\"650\" border=\"0\" align=\"center\"><tr><td align=\"right\">"
          "<input type=\"button\" class=\"anniu\" value=\"返  回\" onClick=\"history.back()\"></td></tr></table>\r\n"
          "</body>\r\n</html>\r\n");
}

}  // namespace lanteva
