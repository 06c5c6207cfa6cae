// The order list "admin_orders_list.asp": order lines ten a page, newest
// first, with seller, deletion marks and state; a search by order number;
// the delete of one line and the two clean-ups.
#include "frame/html.h"
#include "frame/ids.h"
#include "frame/list_kit.h"
#include "frame/list_pager.h"
#include "frame/pager_styles.h"
#include "frame/page.h"
#include "platform/db/sql_writer.h"
#include "platform/vb_text.h"
#include "shop/kept_counts.h"
#include "shop/orders.h"

#include <map>
#include <string>
#include <vector>

namespace lanteva {
namespace {

// Used both as the list's page length and as the number of places in the seller lookup, so the two
// stay equal when it changes.
constexpr long page_size = 10;

// One request's values. delete_id and return_page stay text here: the first is converted only when
// the delete runs, the second is just put back into a link.
struct OrdersListRequest {
  std::string action, delete_id, return_page;
  std::string user_id, order_number;
  std::int16_t page = 1;
};

// The action, its id and the page to return to are taken from the query string alone, as the links
// on this page send them. The filters and the page to show use the general lookup, because the
// search form and the pager form post theirs.
OrdersListRequest read_orders_list_request(const host::Request& request) {
  OrdersListRequest read;
  read.action = Trim(text_of(request.QueryString("action")));
  read.delete_id = Trim(text_of(request.QueryString("id")));
  read.return_page = Trim(text_of(request.QueryString("page")));
  read.user_id = text_of(request("user_id"));
  read.order_number = Trim(text_of(request("order_number")));
  // A page that is missing or does not convert, such as "abc", becomes page 1.
  read.page = TryCInt(request("page")).value_or(1);
  return read;
}

// A value that does not convert counts as 0, and only exactly 1 is set.
bool is_set(const Variant& flag) { return TryCLng(flag).value_or(0) == 1; }

// Tells who deleted the line. "yes" with "ope" is the pair that delete_invalid_lines also selects,
// and it returns at once, so at most one of the later labels is added: "yes" with "no" gives
// "代理删除", "no" with "ope" gives "会员删除". Values outside these, such as two empty strings, give an
// empty label. The result may hold markup, so it has to be written with raw.
std::string deletion_status(const std::string& dianqn, const std::string& dianun) {
  if (dianqn == "yes" && dianun == "ope") return "<font color=#FF0000>无效订单</font>";
  std::string label;
  if (dianqn == "yes") label += "代理删除";
  if (dianun == "ope") label += "会员删除";
  if (dianqn == "no" && dianun == "no") label += "有效订单";
  return label;
}

// Writes one order line as two table rows, the first with its data and links, the second with its
// state and remark. sellers has to be filled for the page's rows beforehand, as nothing is queried
// here.
void write_order_line(frame::Html& out, const std::map<std::int32_t, std::string>& sellers, const db::RecordSet& row,
                      const frame::ListShown& shown) {
  // The page the list settled on, which can differ from the one asked for when that lies past the
  // last. The delete link carries it, so the redirect after a delete comes back here.
  const long page = shown.page;
  const std::string id = text_of(row["id"]), dlid = text_of(row["dlid"]);
  // Only the part before the first space is shown: "2008-5-1 10:20:30" gives "2008-5-1". Without a
  // space, find returns npos and substr keeps the whole text.
  const std::string time = text_of(row["order_time"]);
  out.raw("<tr bgcolor=\"#B0CBE6\"><td>")
      .text(id)
      .raw("</td><td>")
      .text(row["order_number"])
      .raw("</td><td>")
      .text(row["summoney"])
      .raw("</td><td>");
  // "admin" is no numeric id and has no entry in sellers, so it is tested first. A dlid that does
  // not parse, or whose account was not found, ends in the last branch.
  if (dlid == "admin") {
    out.raw("admin");
  } else if (const auto agent = frame::parse_id(dlid); agent && sellers.contains(*agent)) {
    out.raw("<a href=\"").href({"dlzn.asp", {{"id", dlid}}}).raw("\">").text(sellers.at(*agent)).raw("</a>");
  } else {
    out.raw("代理已过期！");
  }
  out.raw("</td><td>")
      .text(row["paymenttype"])
      .raw("</td><td>")
      .text(time.substr(0, time.find(' ')))
      .raw("</td><td>")
      .raw(deletion_status(text_of(row["dianqn"]), text_of(row["dianun"])))
      .raw("</td><td width=\"7%\">[<a href=\"")
      .href({"admin_orders_viwes.asp", {{"id", id}}})
      .raw("\">详情</a>]</td><td width=\"7%\">[<a href=\"")
      .href({"admin_orders_list.asp", {{"action", "del"}, {"id", id}, {"page", std::to_string(page)}}})
      .raw("\" onClick=\"return confirm('您确定删除吗?')\">删除</a>]</td><td width=\"7%\">[<a href=\"")
      .href({"admin_orders.asp", {{"id", id}, {"order_number", text_of(row["order_number"])}}})
      .raw("\">状态</a>]</td></tr>\r\n<tr><td colspan=\"10\" bgcolor=\"#D1E1F1\"><table width=\"100%\" border=\"0\"><tr>"
           "<td width=\"11%\">订单状态：</td><td width=\"19%\">")
      .raw(is_set(row["order_zf"]) ? "<font color=#FF0000>已经支付</font>" : "尚未支付")
      .raw("<font color=#0000FF>|</font>")
      .raw(is_set(row["order_zt"]) ? "<font color=#FF0000>已经发货</font>" : "尚未发货")
      .raw("</td><td width=\"10%\">订单检测：</td><td width=\"21%\">");
  // order_cw is tested before product_qn, so a line with both set shows only as invalid.
  if (is_set(row["order_cw"])) {
    out.raw("<font color=#FF0000>无效订单，货款已反还！</font>");
  } else {
    out.raw("有效订单|").raw(is_set(row["product_qn"]) ? "<font color=#0000FF>货款已到账</font>" : "<font color=#FF0000>等待确认</font>");
  }
  const std::string remark = text_of(row["errmsg"]);
  out.raw("</td><td width=\"13%\">附加信息：</td><td width=\"26%\">");
  if (remark.empty()) {
    out.raw("无附加说明");
  } else {
    out.text(shop::remark_as_typed(remark));
  }
  out.raw("</td></tr></table></td></tr>\r\n");
}

// The order lines the request's filters choose, ten a page; the rows are
// written with their sellers, read for the page shown.
frame::ListDeclaration order_lines(const OrdersListRequest& request) {
  // The count named in total has to belong to the same rows as where. Both start with the lines
  // whose user_id is not empty, and each filter below changes the two together. The filters are
  // also repeated in the pager's links and hidden fields, since paging would otherwise drop them.
  frame::ListDeclaration lines{
      .query = {"j_porders",
                "id, order_number, summoney, dlid, paymenttype, order_time, dianqn, dianun, order_zf, order_zt, "
                "order_cw, product_qn, errmsg",
                {"user_id <> ''", {}}, "id"},
      .total = {.kept = &shop::orders_count, .group = {}, .more_groups = {}, .blocks = &shop::orders_in_blocks_count},
      .page_size = page_size,
      .past_the_last = frame::PastTheLast::last_page,
      .when_empty = "<tr bgcolor=\"#B0CBE6\"><td colspan=\"10\" height=\"50\"><span class=\"STYLE1\">该用户</span>"
                    "至今没有任何定单信息！</td></tr>\r\n",
      .pager_when_empty = false,
      .after_rows = "<form name=\"pageform\" method=\"post\" action=\"admin_orders_list.asp\"><tr bgcolor=\"#D6DFF7\">"
                    "<td colspan=\"11\" align=\"center\">共",
      .pager = frame::jump_pager({.page_link = frame::page_key_last(
                                      {"admin_orders_list.asp",
                                       {{"user_id", request.user_id}, {"order_number", request.order_number}}}),
                                  .colour = "red",
                                  .total_words = "</b>张订单 页次:",
                                  .after_pages = "</b> ",
                                  .start_words = "张开始。",
                                  .previous_on_last = " 上一页",
                                  .previous = " 上一页",
                                  .next = " 下一页",
                                  .after_link = "",
                                  .before_menu = "&nbsp; ",
                                  .hidden = {{"user_id", request.user_id}, {"order_number", request.order_number}}}),
      .after_pager = "</td></tr></form>\r\n"};
  // One user's lines have their own kept count, with the user id as its group.
  if (!request.user_id.empty()) {
    lines.query.where = lines.query.where && db::equal_to("user_id", request.user_id);
    lines.total = {&shop::orders_by_user_count, {Variant(request.user_id)}};
  }
  // Comes after the user filter on purpose. With both filters sent, both conditions stay in where,
  // but the per-user count would be too high for the narrowed rows, so total is reset and names no
  // kept count.
  if (!request.order_number.empty()) {
    lines.query.where = lines.query.where && db::contains_pattern("order_number", request.order_number);
    lines.total = {};
  }
  return lines;
}

// Writes the page around the list. It takes its own ListDeclaration because the row writer can be
// set only after the page's rows have been read and their sellers looked up.
void write_orders_list(frame::Html& out, db::Database& database, frame::ListDeclaration lines, long page) {
  out.raw("<html>\r\n<link href=\"Image/rivel.css\" rel=\"stylesheet\" type=\"text/css\">\r\n"
          "<style type=\"text/css\">.STYLE1 {color: #FF0000}</style>\r\n<head><title>后台管理</title>"
          "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\"></head>\r\n"
          "<body background=\"../xsnews/images/bg.gif\">\r\n"
          "<table width=\"650\" border=\"0\" align=\"center\" cellpadding=\"0\" cellspacing=\"0\"><tr>"
          "<td height=\"27\" align=\"center\" background=\"Image/lan1.gif\" class=\"t2\">用 户 订 单</td></tr></table>\r\n"
          "<form name=\"searchorders\" method=\"post\" action=\"admin_orders_list.asp\">"
          "<table width=\"650\" border=\"0\" align=\"center\" cellpadding=\"2\" cellspacing=\"1\"><tr bgcolor=\"#B0CBE6\">"
          "<td>订单号：<input name=\"order_number\" type=\"text\" class=\"form\" size=\"15\"> "
          "<input type=\"submit\" name=\"Submit\" value=\"确 定\"></td>"
          "<td class=\"td_rivelmot\"><a href=\"admin_orders_list.asp?action=qlwx\">清理无效订单</a></td>"
          "<td class=\"td_rivelmot\"><a href=\"admin_orders_list.asp?action=qldz\">清理已到账订单</a></td></tr>"
          "<tr><td colspan=\"3\" bgcolor=\"#FFFF99\"></td></tr></table></form>\r\n"
          "<table width=\"650\" border=\"0\" align=\"center\" cellpadding=\"2\" cellspacing=\"1\">\r\n"
          "<tr bgcolor=\"#6699CC\"><td width=\"9%\">ID</td><td width=\"19%\">订单号</td><td width=\"9%\">支付金额</td>"
          "<td width=\"11%\">发贷人</td><td width=\"12%\">支付方式</td><td width=\"10%\">订购日期</td>"
          "<td width=\"9%\">删除状况</td><td colspan=\"3\">操作</td></tr>\r\n");

  // The rows are fetched before anything of the list is written: one pass collects their dlid
  // values, a single lookup gets the names, and write_shown then writes the rows. Looking up the
  // seller inside the row writer would cost a query for each line.
  const frame::ListShown shown = frame::show_list(database, lines, page);
  std::vector<std::string> dlids;
  for (db::RecordSet row = shown.rows; !row.eof(); row.move_next()) dlids.push_back(text_of(row["dlid"]));
  const std::map<std::int32_t, std::string> sellers = shop::seller_names(database, dlids, page_size);
  // Holds sellers by reference, which works because write_shown is called before this function
  // returns.
  lines.row = [&sellers](frame::Html& out, const db::RecordSet& row, const frame::ListShown& on) {
    write_order_line(out, sellers, row, on);
  };
  frame::write_shown(out, lines, shown);
  out.raw("</table>\r\n</body>\r\n</html>\r\n");
}

}  // namespace

void setup::admin_orders_list() {
  frame::Page page = frame::open_page(*this);
  const OrdersListRequest request = read_orders_list_request(page.request);
  frame::ListDeclaration lines = order_lines(request);
  // The handlers refer to page, request and the member id, so they may run only within this call.
  // The two clean-ups take no ids and fall through to the list.
  lines.actions = {{"qlwx", {frame::ActionIds::none, [&](const auto&) { shop::delete_invalid_lines(*page.database); }}},
                  {"qldz", {frame::ActionIds::none, [&](const auto&) { shop::delete_settled_lines(*page.database); }}},
                  {"del", {frame::ActionIds::none, [&](const auto&) {
                             id = Variant(request.delete_id);
                             // An id that does not convert deletes nothing, but the redirect below
                             // still follows.
                             if (const auto line = TryCLng(id)) {
                               db::delete_rows(*page.database, "j_porders", db::equal_to("id", Variant(*line)));
                             }
                             // Returns to an address without the action, so reloading the page
                             // does not repeat the delete.
                             page.response.Redirect(frame::Link{"?", {{"page", request.return_page}}}.url());
                           }}}};
  // Runs before the list is read, so a clean-up already shows in it, and before any output,
  // because the delete answers with a redirect.
  frame::run_list_action(lines, request.action, "");
  frame::Html out(page.response);
  // lines is moved last: run_list_action still needs its actions.
  write_orders_list(out, *page.database, std::move(lines), request.page);
}

}  // namespace lanteva
