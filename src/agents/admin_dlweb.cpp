// The sub-site directory "admin_dlweb.asp": sub-sites by region menus or by
// search, two a page, each with its own form for the sixteen settings.
#include "agents/addresses.h"
#include "agents/sub_site.h"
#include "agents/sub_site_directory.h"
#include "dictionaries/province_list.h"
#include "dictionaries/region_queries.h"
#include "frame/html.h"
#include "frame/list_pager.h"
#include "frame/pager_styles.h"
#include "frame/page.h"
#include "platform/vb_text.h"

namespace lanteva {
namespace {

// Shows sub-sites as editable blocks under a bar of region menus and a search box, and stores the
// settings of one block when its form is posted. The request is read into a struct, a save runs
// and writes its answer, and only then are the menus and the list built, so the blocks are read
// after the save. The region filter travels in the links' query strings, the search text and the
// settings in posted forms, and the agent to save in the address of its block's form.
constexpr std::int32_t sub_sites_a_page = 2;

struct DirectoryRequest {
  agents::DirectoryFilter filter;
  std::int16_t page = 1;
  bool asks_save = false;
  std::string save_agent;
  agents::SubSiteValues values;
};

DirectoryRequest read_directory_request(host::Request& request) {
  DirectoryRequest read;
  read.filter.sheng = Trim(text_of(request.QueryString("sheng")));
  read.filter.cty = Trim(text_of(request.QueryString("cty")));
  read.filter.addr = Trim(text_of(request.QueryString("addr")));
  // The search form posts to an address without a query string, and the three region keys are read
  // from the query string alone, so a search starts with no region chosen.
  read.filter.soso = Trim(text_of(request.Form("soso")));
  read.page = frame::requested_page(request("page"));
  // Compared untrimmed with the caption of the submit button in write_block; the spaces are part
  // of the match, so both texts must change together.
  read.asks_save = text_of(request.Form("ok")) == " 设 置 ";
  if (read.asks_save) {
    read.save_agent = Trim(text_of(request.QueryString("id")));
    read.values = agents::read_sub_site_values(request);
  }
  return read;
}

// The value of each menu option is a whole address, so choosing one loads that page instead of
// posting the form.
constexpr const char* jump_menu_script = R"js(<script language=javascript>
function FP_jumpMenu(el) { window.location = el.options[el.selectedIndex].value; }
function P_jumpMenu(el) { window.location = el.options[el.selectedIndex].value; }
</script>
)js";

constexpr const char* directory_head = R"html(<html>
<head>
<meta http-equiv="Content-Type" content="text/html; charset=gb2312">
<title>代理系统</title>
<link href="Image/rivel.css" rel="stylesheet" type="text/css">
<style type="text/css">
.STYLE1 {font-size: 24px; line-height: 50px; font-weight: bolder; color: #FF0000; font-family: "楷体_GB2312";}
</style>
</head>
<body>
<table width="778" border="0" align="center" cellpadding="3" cellspacing="0">
<tr><td align="center" class="STYLE1">代 理 系 统 管 理</td></tr>
</table>
)html";

// The link is written inside the open value attribute; both variants of the next piece begin with
// its closing quote.
void write_option(frame::Html& out, const frame::Link& link, std::string_view caption, bool selected) {
  out.raw("<option value=\"").href(link).raw(selected ? "\" selected>" : "\">").text(caption).raw("</option>");
}

// Each menu's links carry the choices above it: a province link holds sheng alone, a city link cty
// and sheng, a district link all three. Choosing a new province therefore clears the city and
// district.
void write_filter_bar(frame::Html& out, db::Database& database, const agents::DirectoryFilter& f) {
  const std::string page = agents::directory_page;
  out.raw("<form name=\"form1\" method=\"post\" action=\"admin_dlweb.asp\">\n"
          "<table width=\"778\" border=\"0\" align=\"center\" cellpadding=\"3\" cellspacing=\"0\"><tr><td>");
  out.raw("省份：<select name=\"sheng\" onchange=\"FP_jumpMenu(this)\">");
  write_option(out, {page}, "==省份==", false);
  for (const std::string_view province : dictionaries::ProvinceList) {
    write_option(out, {page, {{"sheng", std::string(province)}}}, province, province == f.sheng);
  }
  out.raw("</select> 城市：<select name=\"cty\" onchange=\"P_jumpMenu(this)\">");
  // Marked selected even when a city is chosen: a browser shows the last selected option of a
  // single-choice menu, so a matching city further down wins.
  write_option(out, {page, {{"sheng", f.sheng}}}, "==城市==", true);
  for (const std::string& city : dictionaries::cities_of_province(database, f.sheng)) {
    write_option(out, {page, {{"cty", city}, {"sheng", f.sheng}}}, city, city == f.cty);
  }
  out.raw("</select> 区域：<select name=\"addr\" onchange=\"P_jumpMenu(this)\">");
  for (const std::string& district : agents::districts_of_city(database, f.cty)) {
    write_option(out, {page, {{"addr", district}, {"cty", f.cty}, {"sheng", f.sheng}}}, district, district == f.addr);
  }
  write_option(out, {page, {{"cty", f.cty}, {"sheng", f.sheng}}}, "==区域==", true);
  out.raw("</select> 模糊搜索：<input name=\"soso\" type=\"text\" size=\"10\"> "
          "<input type=\"submit\" name=\"so\" value=\"搜索\"></td></tr></table>\n</form>\n");
}

void write_block(frame::Html& out, const db::RecordSet& row, const frame::ListShown&) {
  const std::string agent = text_of(row["webdlid"]);
  out.raw("<table width=\"100%\" border=\"0\" cellpadding=\"3\" cellspacing=\"1\" bgcolor=\"#D6DFF7\">\n");
  out.raw("<tr bgcolor=\"#FFFFFF\"><td>代理ID：<a href=\"").href({agents::agent_page, {{"id", agent}}}).raw("\">")
      .text(agent).raw("</a></td><td>所在城市：").text(row["webdlshi"]).raw("</td><td>所在区域：")
      .text(row["webdlqy"]).raw("</td></tr>\n");
  // Every block has a form of its own with the agent's id in the address, so posting one sends the
  // fields of that sub-site and no other.
  out.raw("<tr bgcolor=\"#FFFFFF\"><td colspan=\"3\"><form method=\"post\" action=\"")
      .href({agents::directory_page, {{"id", agent}}}).raw("\">\n");
  for (const agents::SubSiteField& field : agents::sub_site_fields) {
    out.raw(field.label);
    agents::write_field_box(out, field, row);
    if (field.box == agents::FieldBox::prefix) {
      out.raw(" .").text(row["webmyurl"]);
    } else {
      out.raw(field.after_directory);
    }
    out.raw("<br>\n");
  }
  out.raw("<input type=\"submit\" name=\"ok\" value=\" 设 置 \">\n</form></td></tr>\n</table>\n");
}

}  // namespace

void setup::admin_dlweb() {
  frame::Page page = frame::open_page(*this);
  const DirectoryRequest request = read_directory_request(page.request);

  frame::Html out(page.response);
  out.raw(agents::digits_filter_script).raw(jump_menu_script);
  if (request.asks_save) {
    // The component's id changes only on a save; a plain listing leaves it alone.
    id = Variant(request.save_agent);
    out.raw(agents::save_sub_site(*page.database, request.save_agent, request.values, agents::directory_page));
  }
  out.raw(directory_head);
  write_filter_bar(out, *page.database, request.filter);

  frame::ListDeclaration sub_sites = agents::sub_sites_list(request.filter, sub_sites_a_page);
  sub_sites.row = write_block;
  // The page size is also the cells per line, so a full page is a single line of two. The cell
  // width of 50% is written by hand and has to follow if the page size changes.
  sub_sites.grid = {.per_line = sub_sites_a_page,
                    .line_open = "<tr>",
                    .line_close = "</tr>\n",
                    .cell_open = "<td width=\"50%\" valign=\"top\">",
                    .cell_close = "</td>",
                    .fill_last_line = true};
  sub_sites.when_empty = "<tr><td align=\"center\" bgcolor=\"#99FF66\" class=\"STYLE1\">暂无记录！</td></tr>\n";
  // Ends the table opened just before write_list and leaves a new one open around the pager; the
  // page's last write closes it.
  sub_sites.after_rows =
      "</table>\n<table width=\"778\" border=\"0\" align=\"center\" cellpadding=\"3\" cellspacing=\"0\"><tr><td>";
  sub_sites.pager = frame::footer_pager({.address = ""});
  out.raw("<table width=\"778\" border=\"0\" align=\"center\" cellpadding=\"3\" cellspacing=\"0\">\n");
  frame::write_list(out, *page.database, sub_sites, request.page);
  out.raw("</td></tr></table>\n</body>\n</html>\n");
}

}  // namespace lanteva
