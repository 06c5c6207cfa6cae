// The agent's home "shdl.asp": the dashboard with the fee notice, balance,
// agency period, region, password and profile forms and the rules; or,
// for "action" "tianx", the withdrawal view with its filing and the
// confirmation of receipt.
#include "agent_office/agent_page_script.h"
#include "agent_office/sign_in.h"
#include "agent_office/withdrawal.h"
#include "frame/action_table.h"
#include "frame/alert.h"
#include "frame/html.h"
#include "frame/md5.h"
#include "platform/db/sql_writer.h"
#include "platform/vb_text.h"

namespace lanteva {
namespace {

// Counted after trimming, unlike chkinput's check of the raw field: two letters and three spaces
// pass in the browser and are refused here.
constexpr std::size_t shortest_password = 5;

struct AgentHomeRequest {
  std::string password_for;  // "pasid", as sent
  std::string password;      // "ppss", as sent
  std::string province;      // "sheng"
  std::string city;          // "chenshi"
  std::string action;        // query "action", trimmed
  std::string filing;        // form "txj", trimmed
  agent_office::WithdrawalForm withdrawal;
  std::string confirm;       // query "delet", trimmed
  std::string request_id;    // query "id", trimmed
};

// The two password fields stay as sent because change_password does the trimming: a password of
// spaces is not empty here, so it reaches that check and is refused instead of being ignored.
AgentHomeRequest read_agent_home_request(host::Request& request) {
  AgentHomeRequest read;
  read.password_for = text_of(request("pasid"));
  read.password = text_of(request("ppss"));
  read.province = text_of(request("sheng"));
  read.city = text_of(request("chenshi"));
  read.action = Trim(text_of(request.QueryString("action")));
  read.filing = Trim(text_of(request.Form("txj")));
  // Filled by position: amount, bank, account. The form's own cash figure, xianjin, is not read,
  // because file_withdrawal works it out again from the rate.
  read.withdrawal = {Trim(text_of(request.Form("tianye"))), Trim(text_of(request.Form("kaihuhang"))),
                     Trim(text_of(request.Form("zhanghao")))};
  read.confirm = Trim(text_of(request.QueryString("delet")));
  read.request_id = Trim(text_of(request.QueryString("id")));
  return read;
}

struct Settings {
  // The rate is in tenths, so 8 means 80 percent. read_settings fills the three by position, so a
  // new order here must be matched there.
  Variant monthly_fee, removal_days, rate;  // webdlyuf, webgq, webbl
};

Settings read_settings(db::Database& database) {
  const db::RecordSet row = database.query("SELECT webdlyuf, webgq, webbl FROM j_web WHERE sysid = 1");
  if (row.eof()) return {};
  return {row["webdlyuf"], row["webgq"], row["webbl"]};
}

// Stores the digest of the trimmed password on the agent's own row and
// keeps this session signed in with it; "" when stored, else the refusal
// of a password shorter than the form allows.
std::string change_password(frame::Page& page, std::int32_t agent, const std::string& typed) {
  const std::string password = Trim(typed);
  if (Len(password) < shortest_password) return frame::alert_back("密码不得低于5位");
  const std::string digest = frame::md5_digest(password);
  // The row is chosen by the signed-in agent's id, not by the pasid that was sent.
  db::update_rows(*page.database, "j_admin", {{"pass", Variant(digest)}}, db::equal_to("id", Variant(agent)));
  // The sign-in test compares the session's digest with the row's, so without this line the
  // agent's next page would lead to the sign-in page. Other sessions that hold the old digest end
  // there.
  page.session.set("dpass", Variant(digest));
  return "";
}

constexpr const char* page_start = "\r\n\r\n\r\n<link href=\"inc/css.css\" rel=\"stylesheet\" type=\"text/css\">\r\n"
                                   "<style type=\"text/css\">\r\n"
                                   ".STYLE5 {font-size: 16px; font-weight: bold; color: #FEF0DE; line-height: 30px;}\r\n"
                                   ".STYLE6 {color: #FF0000}\r\n"
                                   ".STYLE7 {font-size: 12px; color: #FF0000}\r\n"
                                   ".STYLE8 {font-size: 16px; font-weight: bold; color: #FFFFFF; line-height: 50px;}\r\n"
                                   "</style>\r\n"
                                   "<body background=\"../xsnews/images/bg.gif\">\r\n";

// Writes two cells, caption and input, so two calls fill one row of the four-column table. The
// name serves as both the input's name and the column read, so it must be a column of the agent's
// row.
void write_profile_field(frame::Html& out, const char* caption, const char* name, const db::RecordSet& agent) {
  out.raw("<td align=\"right\">").raw(caption).raw("</td><td><input name=\"").raw(name)
      .raw("\" type=\"text\" value=\"").text(agent[name]).raw("\"></td>");
}

// The table is four columns wide. Of its forms only the password form comes back to this page; the
// agency, top-up and profile forms post to pages of their own.
void write_dashboard(frame::Html& out, const db::RecordSet& agent, const Settings& settings) {
  out.raw("<table width=\"670\" border=\"3\" align=\"center\" cellpadding=\"3\" cellspacing=\"0\" bordercolor=\"#799AE1\">\r\n"
          "<tr><td colspan=\"4\"><img src=\"images/shdl.gif\" width=\"670\" height=\"60\"></td></tr>\r\n"
          "<tr><td colspan=\"4\">一个城市区域只能有一个代理，代理收费标准：一个月")
      .text(settings.monthly_fee).raw("元。没有开通的账号，系统会在").text(settings.removal_days)
      .raw("天后删除，谢谢合作。</td></tr>\r\n");

  out.raw("<tr><td width=\"90\" align=\"right\">账户余额：</td><td><font color=\"#FF0000\">你还有").text(agent["adje"])
      .raw("元可用 。</font></td><td width=\"90\" align=\"right\">开通代理：</td><td>"
           "<form name=\"form1\" method=\"post\" action=\"dlgm.asp\"><select name=\"gm\">"
           "<option value=\"\" selected>不开通</option>");
  for (int months = 1; months <= 12; ++months) {
    const std::string n = std::to_string(months);
    out.raw("<option value=\"").raw(n).raw("\">").raw(n).raw("个月</option>");
  }
  out.raw("</select><input type=\"submit\" name=\"dlgm\" value=\"代理开通\"></form></td></tr>\r\n");

  out.raw("<tr><td align=\"right\">代理时间：</td><td><span class=\"STYLE7\">");
  // Only an addlkey of 1 counts as an open agency; for other values the dates are not shown, even
  // if the row has them.
  if (text_of(agent["addlkey"]) == "1") {
    out.text(agent["adtimea"]).raw("至").text(agent["adtimeb"]);
  } else {
    out.raw("你还没有开通。");
  }
  out.raw("</span></td><td></td><td><form name=\"form2\" method=\"post\" action=\"cz.asp\">"
          "<input type=\"submit\" name=\"Submit2\" value=\"账号充值\"></form></td></tr>\r\n");

  // The password form at the end of these rows carries the agent's id as pasid in its address.
  // shdl treats a request as a password change only when pasid and ppss are both filled.
  out.raw("<tr><td align=\"right\">所在省份：</td><td>").text(agent["adsheng"]).raw("省</td><td align=\"right\">所在城市：</td><td>")
      .text(agent["adqdl"]).raw("</td></tr>\r\n<tr><td align=\"right\">所在区域：</td><td>").text(agent["adqy"])
      .raw("</td><td align=\"right\">密码修改：</td><td><form name=\"mysform\" method=\"post\" action=\"")
      .href({"shdl.asp", {{"pasid", text_of(agent["id"])}}})
      .raw("\" onsubmit=\"return chkinput(this)\"><input name=\"ppss\" type=\"text\" size=\"7\">"
           "<input type=\"submit\" name=\"Submit22\" value=\"密码修改\"></form></td></tr>\r\n");

  // The input names must match the ones checkinput reads from the form. It tests six of these
  // eight fields and leaves admsn and adqq free.
  out.raw("<form name=\"mainform\" method=\"post\" action=\"userxg.asp\" onsubmit=\"return checkinput(this)\">\r\n<tr>");
  write_profile_field(out, "真实姓名：", "adname", agent);
  write_profile_field(out, "详细地址：", "addz", agent);
  out.raw("</tr>\r\n<tr>");
  write_profile_field(out, "手机号码：", "admobile", agent);
  write_profile_field(out, "电话号码：", "adtel", agent);
  out.raw("</tr>\r\n<tr>");
  write_profile_field(out, "身份证：", "adzhj", agent);
  write_profile_field(out, "MSN：", "admsn", agent);
  out.raw("</tr>\r\n<tr>");
  write_profile_field(out, "QQ：", "adqq", agent);
  write_profile_field(out, "EMAIL：", "admail", agent);
  out.raw("</tr>\r\n<tr><td colspan=\"4\" align=\"center\">"
          "<input type=\"submit\" name=\"ok\" value=\"提交\" class=\"anniu\"> "
          "<input type=\"reset\" name=\"Submit\" value=\"重写\" class=\"anniu\"> "
          "<input type=\"button\" value=\"余额提现\" class=\"anniu\" onclick=\"window.location='?action=tianx'\"> "
          "<input type=\"button\" value=\"收支记录\" class=\"anniu\" onclick=\"window.location='zjqq.asp'\">"
          "</td></tr>\r\n</form>\r\n");

  // The rate is printed in tenths as stored, since the Chinese discount word counts in tenths: 8
  // reads as 80 percent of the price.
  out.raw("<tr><td colspan=\"4\"><p align=\"center\"><b>重 要 说 明</b></p><ol>\r\n"
          "<li>本站只有代理才有发布商品和文章的权力。不得发布一切不健康内容。</li>\r\n"
          "<li>本站只能发布和学习有关的软件，和资料。不得发布一切和学习无关的商品。</li>\r\n"
          "<li>如果发现不健康内容，本站有权取消代理资格。并删除账号。希望自觉尊守。</li>\r\n"
          "<li>在你售出商品后。只有会员收到你的货物。并确认后，货款才能划到你的账户中。</li>\r\n"
          "<li>你区域的会员充值,会扣除你账号中和会员充值等值的金额。</li>\r\n"
          "<li>会员在线充值时，如果你账户中的金额不足，会自动转向总站进行充值。</li>\r\n"
          "<li>代理充值，本站打")
      .text(settings.rate).raw("折优惠。代理提现，是安").text(settings.rate).raw("折反还现金。</li>\r\n<li>当你的代理到期，请尽快开通，本站会在")
      .text(settings.removal_days).raw("天后，自动删除无效账号。\u3000</li>\r\n</ol></td></tr>\r\n</table>\r\n");
}

// A pending request is one not yet remitted, and its values fill the fields; without one they
// start from empty Variants. Sending the form again while a request exists changes nothing, as
// file_withdrawal refuses it.
void write_withdrawal_form(frame::Html& out, const std::optional<db::RecordSet>& pending) {
  const auto value = [&](const char* column) { return pending ? (*pending)[column] : Variant(); };
  // The form's name is the one bl looks up as document.txform. Changing the amount runs bl, which
  // fills xianjin; that field's key filter accepts only zeros, so other digits cannot be typed
  // over the figure.
  out.raw("<table width=\"450\" border=\"0\" align=\"center\" cellpadding=\"3\" cellspacing=\"1\">\r\n"
          "<form name=\"txform\" method=\"post\" action=\"?action=tianx\" onsubmit=\"return tianaian(this)\">\r\n"
          "<tr><td colspan=\"2\" align=\"center\" background=\"../admin_denglu/Image/forumHeaderBackground.gif\">"
          "<span class=\"STYLE5\">余 额 提 现</span></td></tr>\r\n"
          "<tr><td colspan=\"2\" background=\"../admin_denglu/Image/titlebg.gif\">"
          "<span class=\"STYLE6\">注意：提现安8折计算,折算现金只取整数。</span></td></tr>\r\n"
          "<tr><td align=\"right\">提取金额：</td><td><input name=\"tianye\" type=\"text\" value=\"")
      .text(value("tianye"))
      .raw("\" onchange=\"bl()\" onkeypress=\"return regInput(this, /^[0-9]*$/, String.fromCharCode(event.keyCode))\""
           " onpaste=\"return regInput(this, /^[0-9]*$/, (event.clipboardData || window.clipboardData).getData('Text'))\""
           " ondrop=\"return regInput(this, /^[0-9]*$/, event.dataTransfer.getData('Text'))\">"
           " 折算现金：<input name=\"xianjin\" type=\"text\" size=\"5\" value=\"")
      .text(value("xianjin"))
      .raw("\" onkeypress=\"return regInput(this, /^[0]*$/, String.fromCharCode(event.keyCode))\">元</td></tr>\r\n"
           "<tr><td align=\"right\">开户银行：</td><td><input name=\"kaihuhang\" type=\"text\" size=\"45\" value=\"")
      .text(value("kaihuhang"))
      .raw("\"></td></tr>\r\n<tr><td align=\"right\">银行账号：</td><td><input name=\"zhanghao\" type=\"text\" size=\"45\" value=\"")
      .text(value("zhanghao"))
      .raw("\"></td></tr>\r\n<tr><td colspan=\"2\" align=\"center\"><input type=\"submit\" name=\"txj\" value=\"提 现\"> "
           "<input type=\"reset\" name=\"Submit3\" value=\"重 置\"> "
           "<input type=\"button\" name=\"button\" value=\"返 回\" onclick=\"window.location='?'\"></td></tr>\r\n"
           "</form>\r\n</table>\r\n");
}

// The button leads back to the withdrawal view with delet=ok and the request's id. confirm_receipt
// then deletes the row, and the same response shows an empty form, ready for a new request.
void write_remittance_notice(frame::Html& out, const db::RecordSet& remitted) {
  out.raw("<p></p><p></p><p></p><p></p>\r\n<table width=\"450\" border=\"0\" align=\"center\" cellpadding=\"3\" "
          "cellspacing=\"0\" bgcolor=\"#6699FF\">\r\n<tr><td><span class=\"STYLE8\">处理成功！提现金额：")
      .text(remitted["xianjin"])
      .raw("元，已汇出，请查收！</span></td></tr>\r\n<tr><td align=\"right\"><input type=\"button\" "
           "value=\"款 已 收 到 请 点 击\" onclick=\"window.location='")
      .href({"?", {{"action", "tianx"}, {"delet", "ok"}, {"id", text_of(remitted["id"])}}})
      .raw("'\"></td></tr>\r\n</table>\r\n");
}

// A filing and a confirmation of receipt run first; then the notice of a
// remitted request, or the form.
void write_withdrawal_desk(frame::Html& out, db::Database& database, std::int32_t agent_id,
                           const AgentHomeRequest& request, const Settings& settings) {
  // Matches the submit button's value, including the space between its two characters; changing
  // the button's text alone would stop filings.
  if (request.filing == "提 现") {
    out.raw(agent_office::file_withdrawal(database, agent_id, request.withdrawal, settings.rate));
  }
  if (request.confirm == "ok") agent_office::confirm_receipt(database, agent_id, request.request_id);
  const std::optional<db::RecordSet> withdrawal = agent_office::withdrawal_of(database, agent_id);
  // A request whose tian is "no" goes back into the form; any other text counts as remitted, in
  // line with the condition confirm_receipt puts on its delete.
  if (withdrawal && text_of((*withdrawal)["tian"]) != "no") {
    write_remittance_notice(out, *withdrawal);
  } else {
    write_withdrawal_form(out, withdrawal);
  }
}

// Views chosen by the query's action. A new view needs an entry here with the same parameters; an
// action without an entry, the empty one included, falls to the dashboard.
const frame::ActionTable<void (*)(frame::Html&, db::Database&, std::int32_t, const AgentHomeRequest&,
                                  const Settings&)>
    agent_home_actions = {{"tianx", write_withdrawal_desk}};

}  // namespace

// The order matters: sign-in is tested before the request's values are read, a password change is
// settled before the page's markup begins, and the settings are read ahead of the script and the
// views that use them.
void setup::shdl() {
  frame::Page page = frame::open_page(*this);
  const std::optional<db::RecordSet> agent = agent_office::agent_sign_in_test(page);
  if (!agent) return;
  // Taken from the signed-in row, so password changes, filings and confirmations touch this
  // agent's rows only.
  const std::int32_t agent_id = CLng((*agent)["id"]);
  const AgentHomeRequest request = read_agent_home_request(page.request);

  if (!request.password_for.empty() && !request.password.empty()) {
    const std::string refusal = change_password(page, agent_id, request.password);
    if (!refusal.empty()) {
      page.response.Write(refusal);
      return;
    }
    page.response.Redirect("fh.asp");
  }
  const Settings settings = read_settings(*page.database);
  // A province sent with the request becomes sheng2. With neither province nor city sent, it
  // returns to the agent's own province; with only a city, the session's value is kept.
  if (!request.province.empty()) {
    page.session.set("sheng2", Variant(request.province));
  } else if (request.city.empty()) {
    page.session.set("sheng2", (*agent)["adsheng"]);
  }

  frame::Html out(page.response);
  out.raw(page_start).raw(agent_office::agent_page_script(settings.rate, (*agent)["adje"]));
  if (const auto action = agent_home_actions.find(request.action)) {
    (*action)(out, *page.database, agent_id, request, settings);
  } else {
    write_dashboard(out, *agent, settings);
  }
  out.raw("</body>\r\n");
}

}  // namespace lanteva
