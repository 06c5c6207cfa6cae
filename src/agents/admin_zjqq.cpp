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
#include "frame/action_table.h"
#include "frame/list_pager.h"
#include "frame/pager_styles.h"
#include "frame/page.h"
#include "platform/vb_text.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace lanteva {
namespace {

// Shows either a grid of agents or, for a selection, a chart of income and expense per day above a
// paged ledger. The request's action picks the view; the head and the date form are written for
// any action, and an unknown one gets nothing more. For the chart, the ledger page and the kept
// days are read together first, the chart is drawn from the day totals and returns its sums, and
// these are put into the ledger's markup before its rows are written. The links in the grid, form
// and pagers carry the selection from one request to the next.
constexpr std::int32_t agents_a_page = 80;
constexpr std::int32_t entries_a_page = 10;
// Matches the 31 days named in the caption of write_range_form when no range is chosen.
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

// Needs the component as well as the request, because GGG is a member of it. The dates are read
// both ways: directly for the caption, through GGG for the links.
MoneyViewRequest read_money_view_request(setup& component, host::Request& request) {
  MoneyViewRequest read;
  read.action = Trim(text_of(request.QueryString("action")));
  read.agent = Trim(text_of(request.QueryString("id")));
  read.province = text_of(component.GGG(Variant("sheng")));
  // The key is spelled "ctiy" at both ends: write_range_form and write_agent_cell write it into
  // their links the same way, so it can only be changed in all of them at once.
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

// Going through Variant avoids std::to_string, which would write 30 as 30.000000 into the widths
// and totals.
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

// The view, agent and region stand in the form's address rather than in hidden fields, since
// action and id are read from the query string alone. This way a new date range keeps the
// selection it was asked from.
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

// The row that opens the pager's form, up to the pager.
std::string pager_row(int columns, const frame::Link& form) {
  // An Html made without a response gathers its markup for str() to return. The form, cell and row
  // stay open here, and pager_row_end closes them after the pager, so the two must be used as a
  // pair. The column count is that of the table around it: 4 for the grid, 6 for the ledger.
  return frame::Html()
      .raw("<tr><td colspan=\"" + std::to_string(columns) +
           "\" align=\"center\" height=\"30\"><form name=\"pageform\" method=\"post\" action=\"")
      .href(form)
      .raw("\">共")
      .str();
}
constexpr std::string_view pager_row_end = "</form></td></tr>\n";

// The pager of the grid and of the ledger: the count, the page, the first
// record's number, the neighbour links and a menu to jump to any page.
frame::PagerWriter money_pager(const frame::Link& links) {
  return frame::jump_pager({.page_link = frame::page_key_last(links),
                            .colour = "\"#FF0000\"",
                            .total_words = "</b>条记录 页次:",
                            .after_pages = "</b> ",
                            .start_words = "条开始。 ",
                            .previous_on_last = "上一页",
                            .previous = "上一页",
                            .next = "下一页",
                            .after_link = " ",
                            .before_menu = ""});
}

void write_agent_cell(frame::Html& out, const db::RecordSet& agent, const frame::ListShown&) {
  const std::string id = text_of(agent["id"]);
  const std::string province = text_of(agent["adsheng"]);
  const std::string city = text_of(agent["adqdl"]);
  // One link grows while the cells are written, and the lambda sees it by reference, so the order
  // of the calls matters. The name's link has only the action and id; the province adds sheng, the
  // city ctiy, and the district, last, carries all of them.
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
  const frame::Link grid{agents::money_page, {{"action", "dllb"}, {"id", request.agent}}};
  // Only rows whose dj is "yes" are listed. The total comes from a kept count, so that count and
  // this condition must describe the same agents. A full page of 80 at four a line makes 20 lines.
  const frame::ListDeclaration agents{
      .query = {"j_admin", "id, adname, adsheng, adqdl, adqy", db::equal_to("dj", Variant("yes")), "id"},
      .total = {.kept = &agents::agents_count, .group = {}, .more_groups = {}, .blocks = &agents::agents_in_blocks_count},
      .page_size = agents_a_page,
      .past_the_last = frame::PastTheLast::first_page,
      .row = write_agent_cell,
      .grid = {.per_line = 4, .line_open = "<tr>", .line_close = "</tr>\n"},
      .after_rows = pager_row(4, grid),
      .pager = money_pager(grid),
      .after_pager = std::string(pager_row_end)};
  // Reads the page without writing it, so that an empty result can answer with a plain message
  // before the table is opened.
  const frame::ListShown shown = frame::show_list(database, agents, request.page);
  if (shown.total == 0) {
    out.raw("<p align=\"center\">暂无代理！</p>\n");
    return;
  }
  out.raw("<table width=\"650\" border=\"0\" align=\"center\" cellpadding=\"2\" cellspacing=\"1\" bgcolor=\"#CCFFCC\">\n");
  frame::write_shown(out, agents, shown);
  out.raw("</table>\n");
}

// Both sums start at zero, which is what the ledger's line of totals shows when there are no days
// and no chart is drawn.
struct ChartTotals {
  double income = 0;
  double expense = 0;
};

void write_bar(frame::Html& out, const char* picture, const char* word, const Variant& total, double width) {
  const double amount = CDbl(total);
  // A day without income or expense gets no picture, since even a height of 0 would leave an image
  // tag with its alternative text.
  if (amount == 0) return;
  // Two bars share a day's width, each taking half less 3: a width of 30 gives 12. The height is 5
  // for every 200 yuan and stops at 75, so 1000 gives 25, and 3000 or more gives 75.
  out.raw("<img src=\"").raw(picture).raw("\" alt=\"").raw(word).text(total).raw("元\" width=\"")
      .raw(number_text(width / 2 - 3)).raw("\" height=\"").raw(number_text(5 * std::min(amount / 200, 15.0)))
      .raw("\" align=\"bottom\">");
}

// One bar pair a day, for the first 31 days; what they add up to.
ChartTotals write_chart(frame::Html& out, const std::vector<agents::DayTotal>& days) {
  ChartTotals totals;
  // The list must not be empty; write_chart_and_ledger skips the chart when it is. The width is
  // shared among all days given, and a result above 20 becomes 30: 31 days give about 20.97 and so
  // 30, while 40 days keep 16.25.
  double width = 650.0 / static_cast<double>(days.size());
  if (width > 20) width = 30;
  const std::string width_text = number_text(width);
  out.raw("<table width=\"650\" border=\"0\" align=\"center\" cellpadding=\"0\" cellspacing=\"0\">\n<tr>");
  // The sums grow in the same loop that draws, so they cover the drawn days and leave out those
  // past the limit.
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

void write_entry(frame::Html& out, const db::RecordSet& entry, const frame::ListShown&) {
  const std::string kind = text_of(entry["jc"]);
  out.raw("<tr bgcolor=\"#B0CBE6\" align=\"center\"><td height=\"22\">").text(entry["id"]).raw("</td><td><a href=\"")
      .href({agents::agent_page, {{"id", text_of(entry["dlid"])}}}).raw("\">").text(entry["dlid"]).raw("</a></td><td>");
  // Only "jz" and "cz" have a caption; an entry of another kind keeps its row with this cell
  // empty.
  if (kind == "jz") out.raw("<span class=\"STYLE5\">收入</span>");
  if (kind == "cz") out.raw("<span class=\"STYLE1\">支出</span>");
  out.raw("</td><td>").text(entry["money"]).raw("</td><td align=\"left\">").text(entry["qiangshi"]).raw("</td><td>")
      .text(agents::date_part(entry["rq"])).raw("</td></tr>\n<tr><td colspan=\"6\" height=\"3\" bgcolor=\"#33CC99\"></td></tr>\n");
}

// The ledger, oldest first; counted from the days kept per selection. Its
// line of totals follows from the chart, written once the rows are read.
frame::ListDeclaration ledger_entries(const MoneyViewRequest& request, const agents::LedgerFilter& filter,
                                      DateTime now) {
  // Returned without after_rows, because the line of totals is not known yet; write_ledger fills
  // it in. For the same reason the caller must hold the declaration as a variable it can change.
  frame::ListDeclaration entries{
      .query = {"j_pmoney", "id, dlid, money, jc, qiangshi, rq", agents::ledger_list_condition(filter, now), "id"},
      .total = agents::ledger_total(filter, now),
      .page_size = entries_a_page,
      .past_the_last = frame::PastTheLast::first_page,
      .row = write_entry,
      .when_empty = "<tr><td colspan=\"6\" height=\"50\" align=\"center\"><span class=\"STYLE1\">你至今没有任何收支信息！</span>"
                    "</td></tr>\n",
      .pager_when_empty = false,
      .pager = money_pager(
          {agents::money_page,
           {{"action", "qx"}, {"rq1", request.first_day_key}, {"rq2", request.last_day_key}, {"id", request.agent}}}),
      .after_pager = std::string(pager_row_end)};
  entries.query.order = "id";
  return entries;
}

void write_ledger(frame::Html& out, const MoneyViewRequest& request, frame::ListDeclaration& entries,
                  const frame::ListShown& shown, const ChartTotals& totals) {
  out.raw("<table width=\"650\" border=\"0\" align=\"center\" cellpadding=\"0\" cellspacing=\"0\">\n"
          "<tr bgcolor=\"#6699CC\" align=\"center\"><td width=\"10%\" height=\"25\">ID</td><td width=\"10%\">代理ID</td>"
          "<td width=\"10%\">类别</td><td width=\"8%\">金额</td><td width=\"50%\">收支详细</td><td width=\"12%\">日期</td></tr>\n");
  // Has to be set before write_shown, which takes its markup from the declaration. The rows are
  // already in shown, so changing the declaration here no longer affects what was read. The totals
  // line is followed by the opening of the pager's form, which after_pager closes.
  entries.after_rows = "<tr><td colspan=\"6\" height=\"25\" align=\"center\">合计：<span class=\"td_rivelmot\">进账：" +
                       number_text(totals.income) + "元</span> <span class=\"td_rivelmot\">出账：" +
                       number_text(totals.expense) + "元</span></td></tr>\n" +
                       pager_row(6, {agents::money_page, {{"action", "qx"}, {"id", request.agent}}});
  frame::write_shown(out, entries, shown);
  out.raw("</table>\n");
}

// The chart of the request's days, then the ledger. The days are read
// with the ledger's page, in one round trip.
void write_chart_and_ledger(frame::Html& out, db::Database& database, const MoneyViewRequest& request,
                            const agents::LedgerFilter& filter) {
  // Taken once and passed to the ledger's condition, its total, the kept days and the day totals.
  // With a separate clock reading for each, a request around midnight could show a chart and a
  // ledger of different days.
  const DateTime now = Now();
  frame::ListDeclaration entries = ledger_entries(request, filter, now);
  frame::ShownBeside shown =
      frame::show_list_beside(database, entries, request.page, {agents::kept_days_read(filter, now)});
  // Only one extra read was asked for, so its result is the front one. It is moved out, while
  // shown.list stays whole for write_ledger.
  const std::vector<agents::DayTotal> days =
      agents::day_totals(database, filter, agents::kept_days(std::move(shown.beside.front())), now);
  // An empty list would make write_chart divide by zero days, so it is replaced by zero totals;
  // the ledger is still written and shows its own empty message.
  const ChartTotals totals = days.empty() ? ChartTotals{} : write_chart(out, days);
  write_ledger(out, request, entries, shown.list, totals);
}

// The views the request's action chooses: the agents' grid, or the chart of
// the request's days followed by the ledger.
enum class MoneyView { agents, chart };
// An action not listed here is found as null, which both view tests in admin_zjqq check before
// they dereference it. A new view needs an entry here and a branch there.
const frame::ActionTable<MoneyView> money_views = {{"dllb", MoneyView::agents}, {"qx", MoneyView::chart}};

}  // namespace

void setup::admin_zjqq() {
  frame::Page page = frame::open_page(*this);
  const MoneyViewRequest request = read_money_view_request(*this, page.request);
  // The agent's id is put on the component before read_ledger_filter is handed that component
  // further down; keep this order.
  id = Variant(request.agent);

  frame::Html out(page.response);
  out.raw(money_head);
  write_range_form(out, request);
  const MoneyView* view = money_views.find(request.action);
  if (view != nullptr && *view == MoneyView::agents) write_agent_grid(out, *page.database, request);
  if (view != nullptr && *view == MoneyView::chart) {
    // The filter is read only for the chart; the grid lists agents without regard to dates or
    // region.
    write_chart_and_ledger(out, *page.database, request, agents::read_ledger_filter(*this));
  }
  out.raw("</body>\n</html>\n");
}

}  // namespace lanteva
