// The withdrawal desk "admin_dltian.asp": every agent's withdrawal request,
// oldest first, thirty a page, and the mark that a request's money has been
// sent. The mark moves no money: the agent back office took it off the
// balance when the request was filed.
#include "agents/addresses.h"
#include "agents/kept_counts.h"
#include "frame/html.h"
#include "frame/ids.h"
#include "frame/list_kit.h"
#include "frame/list_pager.h"
#include "frame/pager_styles.h"
#include "frame/page.h"
#include "platform/db/sql_writer.h"
#include "platform/vb_text.h"

#include <optional>

namespace lanteva {
namespace {

constexpr std::int32_t requests_a_page = 30;

struct WithdrawalRequestPage {
  bool asks_mark = false;
  std::optional<std::int32_t> request_id;
  Variant page;
};

// A request is remitted once: the update only changes one still pending.
void mark_remitted(db::Database& database, std::int32_t request_id) {
  db::update_rows(database, "j_tian", {{"tian", Variant("yes")}},
                  db::equal_to("id", Variant(request_id)) && db::Condition("tian IS NULL OR tian <> 'yes'"));
}

// The page asked for; one that is not a number shows the first.
std::int32_t asked_page(const Variant& asked) { return is_blank(asked) ? 1 : TryCLng(asked).value_or(1); }

constexpr const char* withdrawal_head = R"html(<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.0 Transitional//EN" "http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd">
<html xmlns="http://www.w3.org/1999/xhtml">
<head>
<meta http-equiv="Content-Type" content="text/html; charset=gb2312" />
<title>提现处理</title>
<link href="Image/rivel.css" rel="stylesheet" type="text/css" />
</head>
<body>
<script language="javascript" src="inc/showpage.js"></script>
<table width="600" border="0" align="center" cellpadding="0" cellspacing="0">
<tr><td width="577" height="30" background="Image/lan1.gif" class="t2" align="center">代 理 提 取 现</td></tr>
</table>
<table width="600" border="1" align="center" cellpadding="0" cellspacing="0" bordercolor="#CCCCCC" bgcolor="#EEF7FF">
<form name="myform" id="myform" method="post" action="?">
<tr><td width="105" height="27" class="ButtonList">代 理</td><td width="123" class="ButtonList">开户银行</td><td width="196" class="ButtonList">银行账号</td><td width="70" class="ButtonList">提取金额</td><td width="94" class="ButtonList">管理操作</td></tr>
)html";

void write_request_row(frame::Html& out, const db::RecordSet& row, const frame::ListShown&) {
  out.raw("<tr align=\"center\"><td>");
  if (row["adname"].is_null()) {
    // The agent was deleted; its request stays until it is dealt with.
    out.text(row["dl_id"]).raw("（已删除）");
  } else {
    out.raw("<a href=\"").href({agents::agent_page, {{"id", text_of(row["dl_id"])}}}).raw("\">").text(row["adname"])
        .raw("</a>");
  }
  out.raw("</td><td>").text(row["kaihuhang"]).raw("</td><td>").text(row["zhanghao"]).raw("</td><td>")
      .text(row["xianjin"]).raw("</td><td><input type=\"checkbox\" name=\"checkbox\" value=\"checkbox\"");
  if (text_of(row["tian"]) == "yes") out.raw(" checked=\"checked\"");
  out.raw(" /><a href=\"").href({"?", {{"action", "ok"}, {"id", text_of(row["id"])}}}).raw("\">款已汇出</a></td></tr>\n");
}

}  // namespace

void setup::admin_dltian() {
  frame::Page page = frame::open_page(*this);
  WithdrawalRequestPage request;
  request.asks_mark = Trim(text_of(page.request.QueryString("action"))) == "ok";
  request.request_id = frame::parse_id(Trim(text_of(page.request.QueryString("id"))));
  request.page = GGG(Variant("page"));

  if (request.asks_mark && request.request_id) mark_remitted(*page.database, *request.request_id);

  frame::Html out(page.response);
  out.raw(withdrawal_head);
  MaxPerPage = Variant(requests_a_page);
  // Oldest first, each with its agent's name (none once the agent is deleted).
  frame::ListDeclaration withdrawals{
      .query = {"j_tian",
                "id, dl_id, kaihuhang, zhanghao, xianjin, tian, "
                "(SELECT adname FROM j_admin WHERE j_admin.id = j_tian.dl_id) AS adname",
                {}, "id"},
      .total = {.kept = &agents::withdrawals_count, .group = {}, .more_groups = {}, .blocks = &agents::withdrawals_by_time},
      .page_size = requests_a_page,
      .past_the_last = frame::PastTheLast::last_page,
      .row = write_request_row,
      .when_empty = "<tr><td colspan=\"5\" align=\"center\">还没有提现请求！</td></tr>\n",
      .after_rows = "<tr><td colspan=\"5\" height=\"24\" align=\"right\" nowrap=\"nowrap\">",
      .pager = frame::browser_pager("", "提现")};
  withdrawals.query.by_time = db::TimeOrder{.column = "tiantime", .oldest_first = true};
  const frame::ListShown shown = frame::write_list(out, *page.database, withdrawals, asked_page(request.page));
  const auto count = static_cast<std::int32_t>(shown.total);
  totalnumber = Variant(count);
  Pcount = Variant(frame::page_count(count, requests_a_page));
  currentPage = Variant(count == 0 ? 0 : static_cast<std::int32_t>(shown.page));
  out.raw("</td></tr>\n</form>\n</table>\n</body>\n</html>\n");
}

}  // namespace lanteva
