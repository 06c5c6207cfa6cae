// The money view "admin_zjqq.asp": a grid of the agents, each opening its
// own money; and for one agent, a region or all agents, a bar chart of
// income and expense per day followed by the paged ledger with the chart's
// totals. The page writes nothing but its request's day totals.
#include "agents/addresses.h"
#include "agents/agent_account.h"
#include "agents/agent_list.h"
#include "agents/day_totals.h"
#include "agents/ledger_days.h"
#include "agents/ledger_filter.h"
#include "frame/html.h"
#include "frame/list_kit.h"
#include "frame/list_pager.h"
#include "frame/page.h"
#include "platform/vb_text.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace lanteva {
namespace {

constexpr std::int32_t agents_a_page = 80;
constexpr std::int32_t entries_a_page = 10;
constexpr std::size_t most_bars = 31;

struct MoneyViewRequest {
  std::string action;
  std::string agent;  // trimmed query-string "id"
  std::string province, city, district;
  std::string first_day, last_day;            // "rq1", "rq2" as sent, for the caption
  std::string first_day_key, last_day_key;    // their GGG values, for the ledger's links
  bool chosen_range = false;                  // "abc" is "myrq"
  std::int16_t page = 1;
};

MoneyViewRequest read_money_view_request(setup& component, host::Request& request) {
  MoneyViewRequest read;
  read.action = Trim(text_of(request.QueryString("action")));
  read.agent = Trim(text_of(request.QueryString("id")));
  read.province = text_of(component.GGG(Variant("sheng")));
  read.city = text_of(component.GGG(Variant("ctiy")));
  read.district = text_of(component.GGG(Variant("addr")));
  read.first_day = text_of(request("rq1"));
  read.last_day = text_of(request("rq2"));
  read.first_day_key = text_of(component.GGG(Variant("rq1")));
  read.last_day_key = text_of(component.GGG(Variant("rq2")));
  read.chosen_range = text_of(request("abc")) == "myrq";
  read.page = frame::requested_page(request("page"));
  return read;
}

// A page past the last shows the first.
frame::ListShown shown_within(db::Database& database, const frame::ListDeclaration& list, std::int32_t asked) {
  frame::ListShown shown = frame::show_list(database, list, asked);
  const std::int32_t pages =
      frame::page_count(static_cast<std::int32_t>(shown.total), static_cast<std::int32_t>(list.page_size));
  return shown.page > pages ? frame::show_list(database, list, 1) : shown;
}

std::string number_text(double value) { return text_of(Variant(value)); }

constexpr const char* money_head = R"html(<html>
<head>
<link href="Image/rivel.css" rel="stylesheet" type="text/css">
<style type="text/css">
.STYLE1 {color: #FF0000}
</style>
<title>后台管理</title>
<meta http-equiv="Content-Type" content="text/html; charset=gb2312">
<script language="javascript" src="../fzdl/inc/rq.js"></script>
</head>
<body>
<table width="650" border="0" align="center" cellpadding="0" cellspacing="0">
<tr><td height="30" background="Image/lan1.gif" class="t2" align="center"><b>代理收支状况详情</b></td></tr>
</table>
)html";

void write_range_form(frame::Html& out, const MoneyViewRequest& request) {
  out.raw("<table width=\"650\" border=\"0\" align=\"center\" cellpadding=\"0\" cellspacing=\"0\">\n"
          "<form name=\"form1\" method=\"post\" action=\"")
      .href({agents::money_page,
             {{"action", "qx"},
              {"id", request.agent},
              {"abc", "myrq"},
              {"sheng", request.province},
              {"ctiy", request.city},
              {"addr", request.district}}})
      .raw("\">\n<tr><td height=\"30\"><span class=\"STYLE1\"><b>自定义时段账号资金查看：</b></span>"
           "开始日期<script language=\"javascript\">arrowtag(\"rq1\",\"\")</script>"
           "截止日期<script language=\"javascript\">arrowtag(\"rq2\",\"\")</script>"
           "<input type=\"submit\" name=\"Submit\" value=\"查询\"></td></tr>\n</form>\n<tr><td height=\"25\">");
  if (request.chosen_range) {
    out.text(request.first_day).raw("至").text(request.last_day).raw("的收支详情。");
  } else {
    out.raw("<span class=\"STYLE1\">当前31天收支详情。</span>");
  }
  out.raw("</td></tr>\n<tr><td height=\"25\" align=\"center\"><a href=\"admin_zjqq.asp?action=dllb\">代理列表</a> "
          "<a href=\"admin_zjqq.asp?action=qx\">总站曲线</a></td></tr>\n</table>\n");
}

// The pager of the grid and of the ledger: the count, the page, the first
// record's number, the neighbour links and a form to jump to any page.
void write_pager(frame::Html& out, int columns, std::int32_t record_count, std::int32_t page, std::int32_t page_size,
                 const frame::Link& links, const frame::Link& form) {
  const std::int32_t pages = frame::page_count(record_count, page_size);
  const std::int64_t first = page <= 1 ? 1 : std::int64_t{page_size} * page - page_size + 1;
  const auto link_to = [&](std::int32_t target, const char* caption) {
    frame::Link link = links;
    link.keys.emplace_back("page", std::to_string(target));
    out.raw("<a href=\"").href(link).raw("\">").raw(caption).raw("</a> ");
  };
  out.raw("<tr><td colspan=\"").raw(std::to_string(columns)).raw("\" align=\"center\" height=\"30\">"
          "<form name=\"pageform\" method=\"post\" action=\"").href(form).raw("\">");
  out.raw("共<b>").raw(std::to_string(record_count)).raw("</b>条记录 页次:<b><font color=\"#FF0000\">")
      .raw(std::to_string(page)).raw("</font>/").raw(std::to_string(pages)).raw("</b> 当前从第<font color=\"#FF0000\">")
      .raw(std::to_string(first)).raw("</font>条开始。 ");
  if (pages > 1) {
    if (page > 1) link_to(page - 1, "上一页");
    if (page < pages) link_to(page + 1, "下一页");
  }
  out.raw("直接到第<select name=\"page\">");
  for (std::int32_t n = 1; n <= pages; ++n) {
    const std::string number = std::to_string(n);
    out.raw("<option value=\"").raw(number).raw("\">").raw(number).raw("</option>");
  }
  out.raw("</select>页 <input type=\"submit\" name=\"go\" value=\"Go\"></form></td></tr>\n");
}

void write_agent_cell(frame::Html& out, const db::RecordSet& agent) {
  const std::string id = text_of(agent["id"]);
  const std::string province = text_of(agent["adsheng"]);
  const std::string city = text_of(agent["adqdl"]);
  frame::Link link{"", {{"action", "qx"}, {"id", id}}};
  const auto cell = [&](const char* width, const char* column) {
    out.raw("<td width=\"").raw(width).raw("\"><a href=\"").href(link).raw("\">").text(agent[column]).raw("</a></td>");
  };
  out.raw("<td><table width=\"162\" height=\"30\" border=\"2\" cellpadding=\"0\" cellspacing=\"0\" "
          "bgcolor=\"#FFFFCC\"><tr>");
  cell("27%", "adname");
  link.keys.emplace_back("sheng", province);
  cell("20%", "adsheng");
  link.keys.emplace_back("ctiy", city);
  cell("29%", "adqdl");
  link.keys.emplace_back("addr", text_of(agent["adqy"]));
  cell("24%", "adqy");
  out.raw("</tr></table></td>");
}

void write_agent_grid(frame::Html& out, db::Database& database, const MoneyViewRequest& request) {
  const frame::ListDeclaration agents{
      .query = {"j_admin", "id, adname, adsheng, adqdl, adqy", db::equal_to("dj", Variant("yes")), "id"},
      .total = {.kept = &agents::agents_count, .group = {}, .more_groups = {}, .blocks = &agents::agents_in_blocks_count},
      .page_size = agents_a_page};
  frame::ListShown shown = shown_within(database, agents, request.page);
  const auto count = static_cast<std::int32_t>(shown.total);
  if (count == 0) {
    out.raw("<p align=\"center\">暂无代理！</p>\n");
    return;
  }
  const auto page = static_cast<std::int32_t>(shown.page);
  out.raw("<table width=\"650\" border=\"0\" align=\"center\" cellpadding=\"2\" cellspacing=\"1\" bgcolor=\"#CCFFCC\">\n<tr>");
  int in_row = 0;
  for (db::RecordSet& agent = shown.rows; !agent.eof(); agent.move_next()) {
    if (in_row == 4) {
      out.raw("</tr>\n<tr>");
      in_row = 0;
    }
    write_agent_cell(out, agent);
    ++in_row;
  }
  out.raw("</tr>\n");
  write_pager(out, 4, count, page, agents_a_page,
              {agents::money_page, {{"action", "dllb"}, {"id", request.agent}}},
              {agents::money_page, {{"action", "dllb"}, {"id", request.agent}}});
  out.raw("</table>\n");
}

struct ChartTotals {
  double income = 0;
  double expense = 0;
};

void write_bar(frame::Html& out, const char* picture, const char* word, const Variant& total, double width) {
  const double amount = CDbl(total);
  if (amount == 0) return;
  out.raw("<img src=\"").raw(picture).raw("\" alt=\"").raw(word).text(total).raw("元\" width=\"")
      .raw(number_text(width / 2 - 3)).raw("\" height=\"").raw(number_text(5 * std::min(amount / 200, 15.0)))
      .raw("\" align=\"bottom\">");
}

// One bar pair a day, for the first 31 days; what they add up to.
ChartTotals write_chart(frame::Html& out, const std::vector<agents::DayTotal>& days) {
  ChartTotals totals;
  double width = 650.0 / static_cast<double>(days.size());
  if (width > 20) width = 30;
  const std::string width_text = number_text(width);
  out.raw("<table width=\"650\" border=\"0\" align=\"center\" cellpadding=\"0\" cellspacing=\"0\">\n<tr>");
  for (std::size_t n = 0; n < std::min(days.size(), most_bars); ++n) {
    const agents::DayTotal& day = days[n];
    totals.income += CDbl(day.income);
    totals.expense += CDbl(day.expense);
    out.raw("<td width=\"").raw(width_text).raw("\" bgcolor=\"#CCFFCC\" valign=\"bottom\" nowrap class=\"STYLE6\">"
            "<table width=\"").raw(width_text).raw("\" border=\"0\" cellpadding=\"0\" cellspacing=\"0\">"
            "<tr><td width=\"20\" valign=\"bottom\">");
    write_bar(out, "/vemo/admin_denglu/images/link_lan.gif", "进", day.income, width);
    out.raw("</td><td width=\"20\" height=\"30\" valign=\"bottom\">");
    write_bar(out, "/vemo/admin_denglu/images/link_fenhong.gif", "出", day.expense, width);
    out.raw("</td></tr><tr><td colspan=\"2\" align=\"center\">")
        .raw(std::to_string(day.last.month()) + "-" + std::to_string(day.last.day()))
        .raw("</td></tr></table></td>");
  }
  out.raw("</tr>\n</table>\n");
  return totals;
}

void write_entry(frame::Html& out, const db::RecordSet& entry) {
  const std::string kind = text_of(entry["jc"]);
  out.raw("<tr bgcolor=\"#B0CBE6\" align=\"center\"><td height=\"22\">").text(entry["id"]).raw("</td><td><a href=\"")
      .href({agents::agent_page, {{"id", text_of(entry["dlid"])}}}).raw("\">").text(entry["dlid"]).raw("</a></td><td>");
  if (kind == "jz") out.raw("<span class=\"STYLE5\">收入</span>");
  if (kind == "cz") out.raw("<span class=\"STYLE1\">支出</span>");
  out.raw("</td><td>").text(entry["money"]).raw("</td><td align=\"left\">").text(entry["qiangshi"]).raw("</td><td>")
      .text(agents::date_part(entry["rq"])).raw("</td></tr>\n<tr><td colspan=\"6\" height=\"3\" bgcolor=\"#33CC99\"></td></tr>\n");
}

void write_ledger(frame::Html& out, db::Database& database, const MoneyViewRequest& request,
                  const agents::LedgerFilter& filter, const ChartTotals& totals) {
  out.raw("<table width=\"650\" border=\"0\" align=\"center\" cellpadding=\"0\" cellspacing=\"0\">\n"
          "<tr bgcolor=\"#6699CC\" align=\"center\"><td width=\"10%\" height=\"25\">ID</td><td width=\"10%\">代理ID</td>"
          "<td width=\"10%\">类别</td><td width=\"8%\">金额</td><td width=\"50%\">收支详细</td><td width=\"12%\">日期</td></tr>\n");
  // Oldest first; counted from the days kept per selection.
  const DateTime now = Now();
  frame::ListDeclaration entries{
      .query = {"j_pmoney", "id, dlid, money, jc, qiangshi, rq", agents::ledger_condition(filter, now), "id"},
      .total = agents::ledger_total(filter, now),
      .page_size = entries_a_page};
  entries.query.order = "id";
  frame::ListShown shown = shown_within(database, entries, request.page);
  const auto count = static_cast<std::int32_t>(shown.total);
  if (count == 0) {
    out.raw("<tr><td colspan=\"6\" height=\"50\" align=\"center\"><span class=\"STYLE1\">你至今没有任何收支信息！</span>"
            "</td></tr>\n</table>\n");
    return;
  }
  const auto page = static_cast<std::int32_t>(shown.page);
  for (db::RecordSet& entry = shown.rows; !entry.eof(); entry.move_next()) {
    write_entry(out, entry);
  }
  out.raw("<tr><td colspan=\"6\" height=\"25\" align=\"center\">合计：<span class=\"td_rivelmot\">进账：")
      .raw(number_text(totals.income)).raw("元</span> <span class=\"td_rivelmot\">出账：")
      .raw(number_text(totals.expense)).raw("元</span></td></tr>\n");
  write_pager(out, 6, count, page, entries_a_page,
              {agents::money_page,
               {{"action", "qx"}, {"rq1", request.first_day_key}, {"rq2", request.last_day_key}, {"id", request.agent}}},
              {agents::money_page, {{"action", "qx"}, {"id", request.agent}}});
  out.raw("</table>\n");
}

}  // namespace

void setup::admin_zjqq() {
  frame::Page page = frame::open_page(*this);
  const MoneyViewRequest request = read_money_view_request(*this, page.request);
  id = Variant(request.agent);

  frame::Html out(page.response);
  out.raw(money_head);
  write_range_form(out, request);
  if (request.action == "dllb") write_agent_grid(out, *page.database, request);
  if (request.action == "qx") {
    qx();
    const std::vector<agents::DayTotal> days = DayTotals_ ? DayTotals_->days : std::vector<agents::DayTotal>{};
    ChartTotals totals;
    if (!days.empty()) {
      totals = write_chart(out, days);
      delqx();
    }
    write_ledger(out, *page.database, request, agents::read_ledger_filter(*this), totals);
  }
  out.raw("</body>\n</html>\n");
}

}  // namespace lanteva
