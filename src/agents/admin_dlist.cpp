// The agent list "admin_dlist.asp": twenty agents a page, by state or by
// days to expiry, and the deletion of one agent, which answers with the
// redirect to the first page.
#include "agents/addresses.h"
#include "agents/agent_account.h"
#include "agents/agent_deletion.h"
#include "agents/agent_list.h"
#include "frame/alert.h"
#include "frame/html.h"
#include "frame/list_pager.h"
#include "frame/pager_styles.h"
#include "frame/page.h"
#include "platform/date_time.h"
#include "platform/vb_text.h"

namespace lanteva {
namespace {

// Answers two requests on one address: the deletion of an agent, and the paged table of agents.
// The request is read into a plain struct first; a deletion then ends the response with a redirect
// or an alert before any table markup is written. For the table, agents_list builds a declaration
// from the filter, the row writer, closing markup and pager are attached to it, and write_list
// prints it after the head. The component's total is set last, because it comes from the list just
// shown.
constexpr std::int32_t agents_a_page = 20;

struct AgentListRequest {
  std::string delid, delet;
  agents::AgentListFilter filter;
  std::int16_t page = 1;
};

// kat is taken from the links' query string and tian from the posted form, so a tian in the
// address has no effect.
AgentListRequest read_agent_list_request(host::Request& request) {
  AgentListRequest read;
  read.delid = Trim(text_of(request.QueryString("delid")));
  read.delet = Trim(text_of(request.QueryString("delet")));
  read.filter.kat = Trim(text_of(request.QueryString("kat")));
  read.filter.tian = Trim(text_of(request.Form("tian")));
  read.page = frame::requested_page(request("page"));
  return read;
}

constexpr const char* list_head = R"html(<html>
<head>
<meta http-equiv="Content-Type" content="text/html; charset=gb2312">
<title>代理列表</title>
<link href="Image/rivel.css" rel="stylesheet" type="text/css">
<style type="text/css">
.STYLE1 {color: #FF0000}
.STYLE2 {color: #0000FF}
</style>
</head>
<body background="images/bg.gif">
<p></p>
<table width="778" border="0" align="center" cellpadding="0" cellspacing="0">
<tr><td colspan="4" background="Image/lan1.gif" class="t2" align="center"><b>代 理 列 表</b></td></tr>
<form name="form1" method="post" action="admin_dlist.asp">
<tr><td>查看距离<input name="tian" type="text" size="3">天到期的代理 。<input type="submit" name="button" value="查看"></td>
<td></td>
<td><span class="td_rivelmot"><a href="admin_dlist.asp?kat=ok">已开通</a></span> <span class="td_rivelmot"><a href="admin_dlist.asp?kat=no">未开通</a></span></td>
<td></td></tr>
</form>
</table>
<table width="778" border="1" align="center" cellpadding="0" cellspacing="0" bordercolor="#999999" bgcolor="#999999">
<tr background="images/top_bg.gif"><td align="center">ID</td><td align="center">姓名</td><td align="center">所在省份</td><td align="center">所在城市</td><td align="center">所在区域</td><td align="center">账户余额</td><td align="center">到期时间</td><td align="center">注册时间</td><td align="center">查看详情</td><td align="center">删除</td></tr>
)html";

void write_expiry_cell(frame::Html& out, const db::RecordSet& agent) {
  const Variant& end = agent["adtimeb"];
  // An end that is null or no date leaves the cell empty, without the period line either.
  if (end.type() == Variant::Type::Date) {
    if (end.as_date() < Now()) {
      out.raw("<span class=\"STYLE1\">代理已到期</span>");
    } else {
      // DateDiff with "d" counts midnights crossed, not spans of 24 hours: an end later today
      // gives 0, and one at 00:30 tomorrow gives 1 even at 23:30. An end earlier today has already
      // taken the expired branch, which compares the time as well.
      out.raw("<span class=\"STYLE2\">").text(std::to_string(DateDiff("d", Now(), end.as_date()))).raw("天到期</span>");
    }
    out.raw("<br>").text(agents::date_part(agent["adtimea"])).raw("至").text(agents::date_part(end));
  }
}

void write_agent_row(frame::Html& out, const db::RecordSet& agent, const frame::ListShown&) {
  const std::string id = text_of(agent["id"]);
  const frame::Link details{agents::agent_page, {{"id", id}}};
  // Opens a cell and hands back the writer for its content; the caller must close it. The ten
  // cells follow the ten headings in list_head, so a new column has to be added in both.
  const auto cell = [&]() -> frame::Html& { return out.raw("<td align=\"center\" height=\"20\">"); };
  out.raw("<tr bgcolor=\"#F9F9F9\">");
  cell().raw("<a href=\"").href(details).raw("\">").text(id).raw("</a></td>");
  cell().raw("<a href=\"").href(details).raw("\">").text(agent["adname"]).raw("</a></td>");
  for (const char* column : {"adsheng", "adqdl", "adqy", "adje"}) cell().text(agent[column]).raw("</td>");
  cell();
  write_expiry_cell(out, agent);
  out.raw("</td>");
  cell().text(agents::date_part(agent["adtime"])).raw("</td>");
  cell().raw("<a href=\"").href(details).raw("\">查看详情</a></td>");
  cell().raw("<a href=\"").href({agents::agent_list_page, {{"delid", id}, {"delet", "yes"}}}).raw("\">删除</a></td>");
  out.raw("</tr>\n");
}

}  // namespace

void setup::admin_dlist() {
  frame::Page page = frame::open_page(*this);
  const AgentListRequest request = read_agent_list_request(page.request);

  if (request.delet == "yes" && !request.delid.empty()) {
    switch (agents::delete_agent(*this, request.delid)) {
      case agents::DeletionOutcome::deleted:
        // The redirect drops delid and delet from the address, so reloading the page does not ask
        // for the deletion again.
        page.response.Redirect("?");
        return;
      case agents::DeletionOutcome::no_agent:
        page.response.Write(frame::alert_and_go("没有这个代理！", agents::agent_list_page));
        return;
      case agents::DeletionOutcome::products_left:
        page.response.Write(
            frame::alert_and_go("代理的商品没有全部删除，代理账号未删除！", agents::agent_list_page));
        return;
    }
  }

  tian = Variant(request.filter.tian);
  currentPage = Variant(request.page);
  MaxPerPage = Variant(agents_a_page);
  // The variable may share the namespace's name: before :: the compiler looks up only namespaces
  // and types, so agents::agents_list still resolves.
  frame::ListDeclaration agents = agents::agents_list(request.filter, agents_a_page);
  agents.row = write_agent_row;
  // Closes the table that list_head left open and opens another for the pager, whose cell, row and
  // table are closed after write_list.
  agents.after_rows = "</table>\n<table width=\"778\" border=\"0\" align=\"center\" cellpadding=\"0\" cellspacing=\"0\">"
                      "<tr><td background=\"Image/forumHeaderBackground.gif\" bgcolor=\"#0099CC\" style=\"color: #FFFFFF\">";
  agents.pager = frame::footer_pager({.address = ""});

  frame::Html out(page.response);
  out.raw(list_head);
  const frame::ListShown shown = frame::write_list(out, *page.database, agents, request.page);
  totalput = Variant(static_cast<std::int32_t>(shown.total));
  out.raw("</td></tr></table>\n</body>\n</html>\n");
}

}  // namespace lanteva
