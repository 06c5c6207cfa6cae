// The staff accounts page "admin_admin.asp": the signed-in member's own
// account form, and for an administrator the list of every account, the
// add / rename / new password form, deletion and the channel rights.
#include "frame/action_table.h"
#include "frame/html.h"
#include "frame/ids.h"
#include "frame/md5.h"
#include "frame/page.h"
#include "frame/setup.h"
#include "frame/signed_in.h"
#include "platform/db/database.h"
#include "platform/db/sql_writer.h"
#include "platform/vb_text.h"
#include "settings/channel_rights.h"
#include "settings/password_rules.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace lanteva {
namespace {

using frame::StaffAccount;

// id_text and account are kept apart because they answer different questions: an empty id_text
// asks for a new account, while a filled one with no account names nobody and must not be taken
// for an addition.
struct StaffRequest {
  std::string id_text;  // id as received, trimmed; empty for the bare view
  std::optional<std::int32_t> account;  // the account id_text names
  std::string login_name, password;  // username and password, trimmed
  Variant ticked;  // lmid as posted
};

// What an action answers: markup to write, or the move back to the list.
struct StaffAnswer {
  // Ignored when back_to_list is set, since the handler redirects before it writes any markup.
  std::string markup;
  bool back_to_list = false;
};

// Holds references only and is built for a single action call. The signed-in account has to
// outlive that call.
struct StaffContext {
  db::Database& database;
  host::SessionState& session;
  const StaffAccount& own;
};

constexpr std::string_view page_head =
    "<head>\r\n"
    "<style type=\"text/css\">\r\n"
    "<!--\r\n"
    "a:link { font-family: 宋体; font-size: 9pt; color: #000000; text-decoration: none }\r\n"
    "a:visited { font-family: 宋体; font-size: 9pt; color: #000000; text-decoration: none }\r\n"
    "a:hover { font-family: 宋体; font-size: 9pt; color: #000000; text-decoration: underline }\r\n"
    "body { font-family: 宋体; font-size: 9pt; color: #000000 }\r\n"
    "p { font-family: 宋体; font-size: 9pt; color: #000000 }\r\n"
    "td { font-family: 宋体; font-size: 9pt; color: #000000 }\r\n"
    "input { font-family: 宋体; font-size: 9pt; color: #000000 }\r\n"
    ".STYLE1 { color: #FF6600 }\r\n"
    "-->\r\n"
    "</style>\r\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\r\n"
    "</head>\r\n";

constexpr std::string_view back_link = "<a href=javascript:history.back();>返回</a>";
constexpr std::string_view buttons_apart =
    "<input type=\"submit\" value=\"提交\" name=\"B1\">　　　"
    "<input type=\"reset\" value=\"重置\" name=\"B2\">";

// ---- Client checks of the two forms ---------------------------------------

struct FieldCheck {
  // The field is the input's name in the form and the label is what the messages call it. Only the
  // minimum varies; the maximum of 20 is fixed in the tests, the message and the inputs'
  // maxlength, which must change together.
  std::string_view field;
  std::string_view label;
  int shortest;
};

std::string empty_message(const FieldCheck& check) {
  return "请在 " + std::string(check.label) + " 域中输入值。";
}
std::string too_short_message(const FieldCheck& check) {
  return "在 " + std::string(check.label) + " 域中，请至少输入 " + std::to_string(check.shortest) +
         " 个字符。";
}
std::string too_long_message(const FieldCheck& check) {
  return "在 " + std::string(check.label) + " 域中，请最多输入 20 个字符。";
}

// The condition is appended straight to the field, so it has to start with a property:
// ".value.length < 6" for the password becomes theForm.password.value.length < 6. A failed test
// shows its message, focuses the field and returns false, which stops the submit.
std::string javascript_test(const FieldCheck& check, const std::string& condition,
                            const std::string& message) {
  const std::string field = "theForm." + std::string(check.field);
  return "  if (" + field + condition + ")\r\n  {\r\n    alert(\"" + message + "\");\r\n    " + field +
         ".focus();\r\n    return (false);\r\n  }\r\n\r\n";
}

// Builds the function that the account form calls by name in its onsubmit. The empty test comes
// before the minimum because an empty field fails both, and the first failure ends the function
// with its message.
std::string javascript_validator(int shortest_password) {
  std::string script =
      "<script Language=\"JavaScript\" Type=\"text/javascript\"><!--\r\n"
      "function FrontPage_Form1_Validator(theForm)\r\n{\r\n\r\n";
  for (const FieldCheck& check :
       {FieldCheck{"username", "用户名", 2}, FieldCheck{"password", "密码", shortest_password}}) {
    script += javascript_test(check, ".value == \"\"", empty_message(check));
    script +=
        javascript_test(check, ".value.length < " + std::to_string(check.shortest), too_short_message(check));
    script += javascript_test(check, ".value.length > 20", too_long_message(check));
  }
  return script + "  return (true);\r\n}\r\n//--></script>\r\n";
}

// Unlike the JavaScript version, this takes a complete condition, because Len( ) has to wrap the
// field's value. The function's result is set to False before Exit Function, which cancels the
// submit.
std::string vbscript_test(const FieldCheck& check, const std::string& condition, const std::string& message) {
  const std::string field = "theForm." + std::string(check.field);
  return "  If (" + condition + ") Then\r\n    MsgBox \"" + message + "\", 0, \"有效性验证错误\"\r\n    " +
         field + ".focus()\r\n    FrontPage_Form1_onsubmit = False\r\n    Exit Function\r\n  End If\r\n\r\n";
}

// VBScript ties this function to the submit event through its name, form name plus "_onsubmit".
// The form must therefore stay named FrontPage_Form1, and the last line returns True so that a
// correct form is sent.
std::string vbscript_validator(int shortest_password) {
  std::string script =
      "<script Language=\"VBScript\" Type=\"text/vbscript\"><!--\r\n"
      "Function FrontPage_Form1_onsubmit()\r\n  Set theForm = document.FrontPage_Form1\r\n\r\n";
  for (const FieldCheck& check :
       {FieldCheck{"username", "用户名", 2}, FieldCheck{"password", "密码", shortest_password}}) {
    const std::string value = "theForm." + std::string(check.field) + ".value";
    script += vbscript_test(check, value + " = \"\"", empty_message(check));
    script += vbscript_test(check, "Len(" + value + ") < " + std::to_string(check.shortest),
                            too_short_message(check));
    script += vbscript_test(check, "Len(" + value + ") > 20", too_long_message(check));
  }
  return script + "  FrontPage_Form1_onsubmit = True\r\nEnd Function\r\n--></script>\r\n";
}

// ---- Default view ----------------------------------------------------------

void write_own_account_form(frame::Html& out, const StaffAccount& own) {
  out.raw("<div align=\"center\">\r\n<p>&nbsp;</p>\r\n"
          "<table border=\"1\" width=\"600\" cellpadding=\"3\" cellspacing=\"0\" "
          "style=\"border-collapse: collapse\" bordercolor=\"#C0C0C0\">\r\n"
          "<tr><td width=\"473\" background=\"images/topBar_bg.gif\"><font face=\"Wingdings\">1</font>"
          "<b>修改用户名和密码及用户信息</b></td></tr>\r\n"
          "<tr><td>\r\n");
  // The minimum of 4 has to equal shortest_own_password, which the save applies to this form. The
  // address carries the member's own id; that id is what lets a member who is no administrator run
  // the save at all.
  out.raw(vbscript_validator(4)).raw("<form method=\"POST\" action=\"?action=save&id=").raw(std::to_string(own.id));
  out.raw("\" name=\"FrontPage_Form1\">\r\n"
          "<table border=\"0\" width=\"100%\" cellpadding=\"5\">\r\n"
          "<tr><td width=\"152\">用户</td><td>");
  // Other members see their login name but cannot edit it. The readonly attribute is a
  // convenience: the save leaves the name out for them whatever is posted.
  out.text_field("type=\"text\" name=\"username\" size=\"38\" maxlength=\"20\"", own.juser,
                 own.is_administrator() ? "" : " readonly");
  out.raw("</td></tr>\r\n"
          "<tr><td width=\"152\">密码</td><td><input type=\"password\" name=\"password\" size=\"38\""
          " maxlength=\"20\"></td></tr>\r\n"
          "<tr><td colspan=\"2\" align=\"center\">");
  out.raw(buttons_apart).raw("</td></tr>\r\n</table>\r\n</form>\r\n</td></tr>\r\n</table>\r\n</div>\r\n");
}

// Compares the level as text, since the column holds words as well as digits. A level outside
// these four gets no badge, and its cell stays blank.
std::string level_badge(const Variant& level) {
  const std::string dj = text_of(level);
  if (dj == "1") return "<font color=red>[管理员]</font>";
  if (dj == "3") return "<font color=red>[录入员]</font>";
  if (dj == "2") return "<font color=blue>[审核员]</font>";
  if (dj == "yes") return "<font color=blue>[代理员]</font>";
  return "";
}

// Administrator rows show a fixed text in place of the rights and password links. Each row gets a
// delete link, even the last administrator's, because delete_account makes that decision when the
// link is followed.
void write_account_actions(frame::Html& out, const db::RecordSet& account) {
  const std::string key = text_of(account["id"]);
  if (text_of(account["dj"]) == "1") {
    out.raw("站长/管理员　");
  } else {
    out.raw("<a href=\"?action=lmedit&id=").raw(key).raw("\">栏目</a>　<a href=\"?action=passedit&id=").raw(key);
    out.raw("\">密码</a>　");
  }
  out.raw("<a href=\"?action=del&id=").raw(key);
  out.raw("\" onclick=\"return confirm('您确定删除吗?此操作将不能恢复!')\">删除</a>");
}

// The articles each login name added, counted in one pass.
std::map<std::string, std::string> articles_by_author(db::Database& database) {
  // Keyed by login name, with the count already as text for the page. An author without articles
  // has no entry, which the list shows as 0.
  std::map<std::string, std::string> articles;
  for (db::RecordSet row = database.query("SELECT adduser, COUNT(*) AS articles FROM j_new GROUP BY adduser");
       !row.eof(); row.move_next()) {
    // Articles without an author are left out, so they are not counted under some account's name.
    if (!row["adduser"].is_null()) articles[text_of(row["adduser"])] = text_of(row["articles"]);
  }
  return articles;
}

void write_account_list(frame::Html& out, db::Database& database) {
  out.raw("<table align=\"center\" border=\"1\" width=\"600\" cellpadding=\"3\" cellspacing=\"0\" "
          "style=\"border-collapse: collapse\" bordercolor=\"#C0C0C0\">\r\n"
          "<tr><td colspan=\"4\" background=\"images/topBar_bg.gif\"><b>所有管理员</b>"
          "(<a href=\"?action=passedit\">增加管理人员</a>)(<a href=\"admin_stat_user.asp\">查看用户文章排名</a>)"
          "</td></tr>\r\n");
  // Fetched once before the loop, so the list does not need a counting query for each account.
  const std::map<std::string, std::string> articles = articles_by_author(database);
  db::RecordSet account = database.query("SELECT id, juser, dj, lmid FROM j_admin ORDER BY id");
  for (; !account.eof(); account.move_next()) {
    // An account without a login name skips the lookup and shows 0. Accounts that share a name
    // show the same count, because articles are matched by name and not by id.
    const auto counted = account["juser"].is_null() ? articles.end() : articles.find(text_of(account["juser"]));
    out.raw("<tr>\r\n<td width=\"120\">").text(account["juser"]).raw("(");
    out.raw(counted == articles.end() ? "0" : counted->second).raw("篇)</td>\r\n<td width=\"48\">");
    out.raw(level_badge(account["dj"])).raw("</td>\r\n<td width=\"285\" align=\"center\">");
    // The column is passed on unconverted, because Null carries a meaning there: every channel.
    settings::write_rights_summary(out, database, account["lmid"]);
    out.raw("</td>\r\n<td width=\"113\" align=\"center\">");
    write_account_actions(out, account);
    out.raw("</td>\r\n</tr>\r\n");
  }
  out.raw("</table>\r\n");
}

// ---- Add / rename / new password -------------------------------------------

void write_account_form(frame::Html& out, db::Database& database, std::optional<std::int32_t> account,
                        std::string_view id_as_received) {
  // These values serve the empty id, which asks for a new account. Any other id changes the title
  // and, if it names an account, fills in its current login name.
  std::string title = "添加管理员";
  std::string login_name;
  if (!id_as_received.empty()) {
    if (account) {
      // The name is read again from the table rather than taken from the request, so the form
      // starts from what is stored.
      login_name = text_of(database.scalar("SELECT juser FROM j_admin WHERE id = ?", {Variant(*account)}));
    }
    title = "修改" + login_name + "密码";
  }
  // The minimum of 6 has to match shortest_set_password, which the save applies when the account
  // is not the member's own.
  out.raw("<p align=\"center\">").raw(back_link).raw("</p>\r\n").raw(javascript_validator(6));
  // The id goes back unchanged, so an empty one makes the save add an account. It can be written
  // raw because the page handler turns away ids that are not digits before this form is built.
  out.raw("<form method=\"POST\" action=\"?action=save&id=").raw(id_as_received);
  out.raw("\" onsubmit=\"return FrontPage_Form1_Validator(this)\" language=\"JavaScript\""
          " name=\"FrontPage_Form1\">\r\n"
          "<table align=\"center\" border=\"1\" width=\"600\" cellspacing=\"0\" cellpadding=\"6\""
          " bordercolor=\"#C0C0C0\">\r\n"
          "<tr><td colspan=\"2\" align=\"left\" background=\"images/topBar_bg1.gif\">"
          "<font face=\"Wingdings\">1</font><b>");
  // The title may contain a stored login name, so it goes through text() and not raw().
  out.text(title).raw("</b></td></tr>\r\n<tr><td>用户名</td><td>");
  out.text_field("type=\"text\" name=\"username\" size=\"42\" maxlength=\"20\"", login_name);
  out.raw("</td></tr>\r\n"
          "<tr><td>密　码</td><td><input type=\"password\" name=\"password\" size=\"42\""
          " maxlength=\"20\"></td></tr>\r\n"
          "</table>\r\n"
          "<p align=\"center\"><input type=\"submit\" value=\"提交\" name=\"B1\">"
          "<input type=\"reset\" value=\"重置\" name=\"B2\"></p>\r\n"
          "</form>\r\n"
          "<p align=\"center\">&nbsp;</p>\r\n");
}

// The href has no quotes, so the target must not contain spaces. The outcome and the word for
// going back together form the link's text.
std::string save_answer(std::string_view outcome, std::string_view target) {
  return "<BR><BR><BR><Center><a href=" + std::string(target) + ">" + std::string(outcome) + "返回</a>";
}

std::string refused(std::string_view reason) { return save_answer(reason, "javascript:history.back();"); }

// Leaving out the account being edited lets it keep its own name: if account 7 saves the name it
// already has, its own row is not a conflict, while the same name on account 9 is.
bool login_name_taken(db::Session& session, const std::string& login_name,
                      std::optional<std::int32_t> except) {
  const Variant other = except
                            ? session.scalar("SELECT id FROM j_admin WHERE juser = ? AND id <> ?",
                                             {Variant(login_name), Variant(*except)})
                            : session.scalar("SELECT id FROM j_admin WHERE juser = ?", {Variant(login_name)});
  // The scalar stays empty when no row matched, so any id found means the name is in use.
  return !other.is_empty();
}

// A save stores a login name and the digest of a password, never an empty
// one of either, and never a login name another account already has.
std::string save_account(db::Database& database, const StaffAccount& own, std::string_view id_text,
                         std::optional<std::int32_t> account, const std::string& login_name,
                         const std::string& password) {
  // Checked first so that a wholly empty form gets one message about both fields. The two tests
  // that follow handle a single missing value.
  if (login_name.empty() && password.empty()) return refused("用户名和密码不能为空！");
  if (password.empty()) return refused("密码不能为空！");
  const bool renames = own.is_administrator();
  // A missing name matters only for an administrator, because the save does not store the posted
  // name of other members.
  if (renames && login_name.empty()) return refused("用户名不能为空！");
  // Decides the minimum length: a password of 5 characters is accepted for the member's own
  // account, where 4 are enough, and refused for another or a new account, which needs 6.
  const bool own_form = account && *account == own.id;
  if (const auto refusal = settings::password_refusal(
          password, own_form ? settings::shortest_own_password : settings::shortest_set_password)) {
    return refused(*refusal);
  }
  // The digest is made before the transaction, and the plain password is not used after this
  // point.
  const std::string digest = frame::md5_digest(password);

  // Starts as success, and the refusals inside the transaction overwrite it. Their return leaves
  // only the lambda, so the function still reaches its end and hands back the replaced answer.
  std::string answer = save_answer("修改成功！", "?");
  // The name check and the write share one transaction, so the answer about a taken name belongs
  // to the same unit of work as the row it permits.
  database.transaction({"j_admin"}, [&](db::Session& session) {
    if (id_text.empty()) {
      if (login_name_taken(session, login_name, std::nullopt)) {
        answer = refused("该用户名已被使用！");
        return;
      }
      // A new account is an administrator from the start (dj "1"). lmid is not set, so it stays
      // Null and means every channel. Other members do not reach this branch, because may_run
      // requires their own id.
      db::insert_row(session, "j_admin", {{"juser", login_name}, {"pass", digest}, {"dj", "1"}, {"NewsSL", 3}});
      return;
    }
    // Covers an id that gave no key and an account that has since been deleted. Without this test
    // the update would match no row and the page would still report success.
    if (!account || session.scalar("SELECT id FROM j_admin WHERE id = ?", {Variant(*account)}).is_empty()) {
      answer = refused("没有这个帐户，未作修改！");
      return;
    }
    // Members who are no administrators change the digest alone; a login name in their post is
    // ignored.
    if (!renames) {
      db::update_rows(session, "j_admin", {{"pass", digest}}, db::equal_to("id", *account));
      return;
    }
    // The account itself is excluded, so saving a new password under an unchanged name is not
    // refused.
    if (login_name_taken(session, login_name, account)) {
      answer = refused("该用户名已被使用！");
      return;
    }
    db::update_rows(session, "j_admin", {{"juser", login_name}, {"pass", digest}}, db::equal_to("id", *account));
  });
  return answer;
}

// The last administrator stays: without one, only the command line could
// let anybody in again.
std::optional<std::string> delete_account(db::Database& database, std::int32_t account) {
  // Stays nullopt when nothing was refused. That includes an account that does not exist: its
  // level is not "1", and the delete then matches no row.
  std::optional<std::string> refusal;
  database.transaction({"j_admin"}, [&](db::Session& session) {
    const Variant level = session.scalar("SELECT dj FROM j_admin WHERE id = ?", {Variant(account)});
    // The count is needed only when the account is an administrator. With two of them the count is
    // 2 and the delete goes ahead; the next attempt counts 1 and is refused. Counting and deleting
    // in one transaction keeps the decision next to its effect.
    if (text_of(level) == "1" &&
        CLng(session.scalar("SELECT COUNT(*) FROM j_admin WHERE dj = '1'")) <= 1) {
      refusal = refused("不能删除最后一个管理员！");
      return;
    }
    db::delete_rows(session, "j_admin", db::equal_to("id", account));
  });
  return refusal;
}

// The gate checks the session's name and digest against the row; a member
// who changes their own keeps their session.
void keep_own_session(db::Database& database, host::SessionState& session, std::int32_t own_id) {
  // Reads the row back instead of using the posted values, since the posted name may not have been
  // stored. After a refused save the row is unchanged, and so are the values set here.
  const db::RecordSet row = database.query("SELECT juser, pass FROM j_admin WHERE id = ?", {Variant(own_id)});
  if (row.eof()) return;
  session.set("admin__user", row["juser"]);
  session.set("admin__pass", row["pass"]);
}

// ---- The actions, by key --------------------------------------------------

StaffAnswer save(const StaffContext& page, const StaffRequest& request) {
  StaffAnswer answer{save_account(page.database, page.own, request.id_text, request.account, request.login_name,
                                  request.password)};
  // Also runs after a refusal, which is harmless because the stored values are read again. An
  // account of nullopt never equals the own id, so adding an account leaves the session alone.
  if (request.account == page.own.id) keep_own_session(page.database, page.session, page.own.id);
  return answer;
}

// A successful delete and an id that names no account both lead back to the list. Only a refusal
// produces markup, with back_to_list left at false so that the message is shown.
StaffAnswer remove(const StaffContext& page, const StaffRequest& request) {
  if (request.account) {
    if (auto refusal = delete_account(page.database, *request.account)) return {std::move(*refusal)};
  }
  return {"", true};
}

// Collects the form in a buffer of its own, because an action returns its markup and leaves the
// writing to the page handler.
StaffAnswer edit_rights(const StaffContext& page, const StaffRequest& request) {
  frame::Html out;
  settings::write_rights_form(out, page.database, request.account, request.id_text);
  return {out.str()};
}

// Without an account nothing is stored, and the member still returns to the list, where the rights
// cell shows the current state.
StaffAnswer save_rights(const StaffContext& page, const StaffRequest& request) {
  if (request.account) settings::store_rights(page.database, *request.account, request.ticked);
  return {"", true};
}

// Serves both adding and changing: the id text is passed along with the account because its being
// empty selects the form for a new account.
StaffAnswer edit_password(const StaffContext& page, const StaffRequest& request) {
  frame::Html out;
  write_account_form(out, page.database, request.account, request.id_text);
  return {out.str()};
}

// The forms' own actions take the id from the query string; the state
// changes take it from wherever the request has it first.
enum class IdFrom { query, request };

// One row of the dispatch table: the handler, where its id is read from, and whether a member who
// is no administrator may run it on the own account. The flag does not open the action for other
// accounts.
struct StaffAction {
  StaffAnswer (*run)(const StaffContext&, const StaffRequest&);
  IdFrom id_from;
  bool open_to_own_account;  // for a member who is no administrator
};

// "save" is the one action open to other members. A new action should set the flag to false unless
// its handler limits what they can change, as save_account does for the login name.
const frame::ActionTable<StaffAction> staff_actions = {{"save", {save, IdFrom::request, true}},
                                                       {"del", {remove, IdFrom::request, false}},
                                                       {"lmedit", {edit_rights, IdFrom::query, false}},
                                                       {"lmsave", {save_rights, IdFrom::request, false}},
                                                       {"passedit", {edit_password, IdFrom::query, false}}};

// Administrators may do everything; anyone else signed in sees the own
// form and may set the own password; nobody gets the bare view.
bool may_run(const StaffAction& action, const std::optional<StaffAccount>& own, std::optional<std::int32_t> account) {
  // Comes first because the tests below read the account.
  if (!own) return false;
  if (own->is_administrator()) return true;
  // An account of nullopt is unequal to every id, so a member who is no administrator cannot add
  // an account by leaving the id out.
  return action.open_to_own_account && account == own->id;
}

// No action: no id either.
StaffRequest read_staff_request(const host::Request& request, const StaffAction* action) {
  // For an unknown or missing action the id text stays empty, so an id in the address is ignored
  // and cannot trigger the digit check of the page handler.
  StaffRequest read;
  if (action) {
    // The text is trimmed before it is tested for being empty or for digits, so blanks around an
    // id do no harm and an id of blanks counts as none.
    read.id_text = Trim(text_of(action->id_from == IdFrom::query ? request.QueryString("id") : request("id")));
  }
  read.account = frame::parse_id(read.id_text);
  read.login_name = Trim(text_of(request("username")));
  read.password = Trim(text_of(request("password")));
  // Kept as a Variant because store_rights takes the posted value in that form and decides itself
  // what no ticked channel means.
  read.ticked = request("lmid");
  return read;
}

}  // namespace

void setup::admin_admin() {
  const frame::Page page = frame::open_page(*this);
  db::Database& database = *page.database;
  frame::Html out(page.response);
  out.raw(page_head);

  // The action is read from the query string alone, which is why the forms carry it in their
  // address although they post. An unknown name gives a null pointer and leads to the bare view.
  const StaffAction* action = staff_actions.find(Trim(text_of(page.request.QueryString("action"))));
  const StaffRequest request = read_staff_request(page.request, action);
  const std::optional<StaffAccount> own = frame::signed_in_staff(database, page.session);
  // An id that is not all digits goes back to the bare view before any action runs. The forms rely
  // on this when they write the id raw into their address.
  if (!request.id_text.empty() && !is_digits(request.id_text)) page.response.Redirect("?");
  if (action) {
    // The permission check has to stay ahead of the call: it also establishes that somebody is
    // signed in, which the dereference of own on the next line depends on.
    if (!may_run(*action, own, request.account)) page.response.Redirect("?");
    const StaffAnswer answer = action->run(StaffContext{database, page.session, *own}, request);
    // The target "?" drops the action and id from the address, so reloading the list does not
    // repeat a deletion or a change of rights.
    if (answer.back_to_list) page.response.Redirect("?");
    out.raw(answer.markup);
  } else {
    // An administrator gets the own form followed by the list, other members the form alone. With
    // nobody signed in, neither is written.
    if (own) write_own_account_form(out, *own);
    if (own && own->is_administrator()) write_account_list(out, database);
  }
  out.raw("\r\n");
}

}  // namespace lanteva
