// The balance top-up "add.asp": find a member by login name or pick one
// from the member list, type an amount, and "充值" adds it to the balance
// with its account movement. The top-up runs before the page; its alert
// is followed by the whole page.
#include "frame/alert.h"
#include "frame/html.h"
#include "frame/ids.h"
#include "frame/list_kit.h"
#include "frame/list_pager.h"
#include "frame/pager_styles.h"
#include "frame/page.h"
#include "frame/setup.h"
#include "members/member_credit.h"
#include "members/member_lists.h"
#include "members/member_values.h"
#include "platform/db/database.h"
#include "platform/db/money.h"
#include "platform/db/sql_writer.h"
#include "platform/vb_text.h"

#include <optional>
#include <string>
#include <string_view>

namespace lanteva {
namespace members {
namespace {

// Filled once by read_top_up_request and then passed on by const reference, so the top-up, the
// search result and the list all work from the same reading of the request.
struct TopUpRequest {
  bool top_up = false;    // ok "充值" and type "add"
  std::string member;     // j_id, form, trimmed
  std::string amount;     // zj, form, trimmed
  bool search = false;    // huyan "搜索"
  std::string name;       // jname as sent
  std::string name_filter;  // GGG("jname")
  std::int16_t page = 1;
};

TopUpRequest read_top_up_request(setup& page) {
  const host::Request& request = *page.Request;
  TopUpRequest read;
  // The two tests read from different places: ok is the submit button's posted value, while type
  // stands in the action address that write_form_open writes, so it is read through request(...)
  // and not through Form.
  read.top_up = text_of(request.Form("ok")) == "充值" && text_of(request("type")) == "add";
  read.member = Trim(text_of(request.Form("j_id")));
  read.amount = Trim(text_of(request.Form("zj")));
  read.search = text_of(request("huyan")) == "搜索";
  // Kept untrimmed because the "not found" message repeats it as typed; write_search_result trims
  // it for its query. The list's name condition and pager links use name_filter instead.
  read.name = text_of(request("jname"));
  read.name_filter = text_of(page.GGG(Variant("jname")));
  read.page = frame::requested_page(request("page"));
  return read;
}

struct TopUpAnswer {
  std::string script;
  bool refused = false;  // the script is the whole answer
};

// The credit and its movement in one transaction. An amount that is not a
// number, or that or the new balance beyond the range of money, is refused
// with a message and nothing written; a member id that names nobody stops
// the page, as nothing can be credited.
TopUpAnswer top_up(db::Database& database, const TopUpRequest& request) {
  const Variant typed(request.amount);
  // Text that fails either step ends as nullopt and gets the first alert. The amount is judged
  // before the member id, so a request with both wrong is answered with an alert and not with the
  // exception below.
  const std::optional<double> number = IsNumeric(typed) ? TryCDbl(typed) : std::nullopt;
  if (!number) return {frame::alert_back("充值数额必须是数字！"), true};
  const std::optional<db::Money> amount = db::Money::of(*number);
  if (!amount) return {frame::alert_back("充值数额超出范围！"), true};
  const std::optional<std::int32_t> member = frame::parse_id(Variant(request.member));
  // Starting from no_row makes an id that does not parse end like an id that matches no row: no
  // transaction is opened, and the throw below reports both.
  db::MoneyChange change = db::MoneyChange::no_row;
  if (member) {
    database.transaction([&](db::Session& session) {
      // The outcome is carried out of the lambda by reference, so the answer is chosen only after
      // the transaction call has returned.
      change = credit_member(session, *member, *amount, "会员充值").change;
    });
  }
  if (change == db::MoneyChange::out_of_range) return {frame::alert_back("充值后余额超出范围！"), true};
  if (change == db::MoneyChange::no_row) {
    throw VbError("no member has the id \"" + request.member + "\"; nothing was credited");
  }
  // The initialiser leaves refused at false, so add() goes on to write the page after this alert.
  return {frame::alert_and_go("充值成功！！请点确定", "add.asp")};
}

// The text stops inside an open table cell. The search result, if there is one, is written into
// that cell, and add() closes the cell, row and table afterwards in either case.
constexpr std::string_view page_head =
    "<html>\r\n<head>\r\n<title>无标题文档</title>\r\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\r\n"
    "<link href=\"Image/rivel.css\" rel=\"stylesheet\" type=\"text/css\">\r\n"
    "</head>\r\n<body>\r\n"
    "<table width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"3\">\r\n"
    "<tr><td height=\"25\" align=\"center\" background=\"Image/lan1.gif\"><b>会员充值管理</b></td></tr>\r\n"
    "</table>\r\n"
    "<table width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"3\">\r\n"
    "<tr><td width=\"80\">会员搜索</td><td width=\"260\">"
    "<form name=\"search\" method=\"post\" action=\"add.asp?huyan=搜索\">用户名："
    "<input type=\"text\" name=\"jname\" value=\"\"> <input type=\"submit\" name=\"Submit\" value=\"搜索\">"
    "</form></td><td>";

// A top-up form of its own for one member: the hidden id and the amount.
void write_form_open(frame::Html& out, const std::string& form_id, const std::string& member) {
  // The form is closed at once, inside a single cell, because an HTML form cannot span several
  // cells of a table. The amount field and the button stand outside it and join it by their form
  // attribute, so all three writers must be given the same form_id, and that id must be unique on
  // the page.
  out.raw("<form id=\"").raw(form_id).raw("\" method=\"post\" action=\"add.asp?type=add\">");
  out.hidden_field("j_id", member).raw("</form>");
}
void write_amount_field(frame::Html& out, const std::string& form_id) {
  out.raw("数值：<input type=\"text\" name=\"zj\" size=\"8\" form=\"").raw(form_id).raw("\">");
}
void write_submit_button(frame::Html& out, const std::string& form_id) {
  out.raw("<input type=\"submit\" name=\"ok\" value=\"充值\" form=\"").raw(form_id).raw("\">");
}

void write_search_result(frame::Html& out, db::Database& database, const TopUpRequest& request) {
  const db::RecordSet hit =
      database.query("SELECT j_id, j_name FROM j_user WHERE j_name = ? ORDER BY j_id", {Trim(request.name)});
  if (hit.eof()) {
    out.raw("<font color=\"#FF0000\">没有").text(request.name).raw("这个用户！</font>");
    return;
  }
  // "found" cannot collide with the ids of the list rows, which begin with "topup", so the same
  // member may appear both here and in the list.
  write_form_open(out, "found", text_of(hit["j_id"]));
  out.raw("<font color=\"#0000FF\">给").text(hit["j_name"]).raw("账户充值</font> ");
  write_amount_field(out, "found");
  out.raw(" ");
  write_submit_button(out, "found");
}

// Eight columns; write_member_row must write its eight cells in this same order.
constexpr std::string_view list_head =
    "<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"2\" bordercolor=\"#CCCCCC\">\r\n"
    "<tr align=\"center\"><td>编号</td><td>账号</td><td>会 员</td><td>注册时间</td><td>余 额</td>"
    "<td>充值数额</td><td>充值</td><td>性别</td></tr>\r\n";

std::string kind_label(const Variant& kind) {
  // An empty optional compares unequal to any number, so a value that does not convert falls
  // through to the empty label, as does a kind other than 1 or 2, which the search list can
  // contain.
  const std::optional<double> number = TryCDbl(kind);
  if (number == 2) return "学员";
  if (number == 1) return "教员";
  return "";
}

std::string top_up_sex_label(const Variant& sex) {
  // Null is sorted out before the conversion because 0 is a real value here: a null read as 0
  // would be shown as 男.
  const std::optional<double> number = sex.is_null() ? std::nullopt : TryCDbl(sex);
  if (number == 0) return "<font color=\"#0000FF\">男</font>";
  if (number == 1) return "<font color=\"#FF0000\">女</font>";
  return "";
}

void write_member_row(frame::Html& out, const db::RecordSet& row, const frame::ListShown&) {
  const std::string id = text_of(row["j_id"]);
  // A row with id 17 gets the form id "topup17", which ties its amount field and button to its own
  // hidden j_id and not to another row's.
  const std::string form_id = "topup" + id;
  out.raw("<tr align=\"center\"><td>").raw(id).raw("</td><td>").text(row["j_name"]);
  write_form_open(out, form_id, id);
  out.raw("</td><td>").raw(kind_label(row["j_f_s"])).raw("</td><td>").text(date_part(row["dateandtime"]));
  out.raw("</td><td>").text(row["zj"]).raw("</td><td>");
  write_amount_field(out, form_id);
  out.raw("</td><td>");
  write_submit_button(out, form_id);
  out.raw("</td><td>").raw(top_up_sex_label(row["sex"])).raw("</td></tr>\r\n");
}

void write_member_list(host::Response& response, db::Database& database, const TopUpRequest& request) {
  frame::ListDeclaration members{
      .query = {"j_user", "j_id, j_name, j_f_s, zj, dateandtime, sex", db::Condition{"j_f_s IN (1, 2)", {}}, "j_id"},
      .total = {.kept = &members_by_kind, .group = {Variant(1)}, .more_groups = {{Variant(2)}}, .blocks = &members_by_kind_in_blocks},
      .page_size = list_page_size,
      .row = write_member_row,
      .after_rows = "</table>\r\n<table width=\"100%\" border=\"0\"><tr><td align=\"center\">",
      .pager = frame::footer_pager({})};
  // A search replaces three things together. The condition widens to every kind but 0 and adds the
  // name; the total by kind is dropped, as it does not take account of the name; and the pager
  // links carry huyan and jname, without which the next page would fall back to the unfiltered
  // list.
  if (request.search) {
    members.query.where = db::Condition{"j_f_s <> 0", {}} && db::contains_text("j_name", request.name_filter);
    members.total = {};
    members.pager = frame::footer_pager({.link_keys = {{"huyan", "搜索"}, {"jname", request.name_filter}}});
  }

  frame::Html out(response);
  out.raw(list_head);
  frame::write_list(out, database, members, request.page);
  // Closes the cell, row and table that after_rows opened once the member table had ended.
  out.raw("</td></tr></table>\r\n</body>\r\n</html>\r\n");
}

}  // namespace
}  // namespace members

// The order matters: the top-up is finished before the list is queried, so the list shows the new
// balance. A refusal ends the response straight after its script, before any of the page is
// written.
void setup::add() {
  frame::Page page = frame::open_page(*this);
  db::Database& database = *page.database;
  const members::TopUpRequest request = members::read_top_up_request(*this);

  page.response.Write("\r\n\r\n\r\n");
  if (request.top_up) {
    const members::TopUpAnswer answer = members::top_up(database, request);
    page.response.Write(answer.script);
    if (answer.refused) page.response.End();
  }

  page.response.Write(members::page_head);
  if (request.search) {
    frame::Html out(page.response);
    members::write_search_result(out, database, request);
  }
  frame::Html(page.response).raw("</td></tr>\r\n</table>\r\n");
  members::write_member_list(page.response, database, request);
}

}  // namespace lanteva
