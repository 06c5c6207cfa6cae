// The staff accounts page "admin_admin.asp": the signed-in member's own
// account form, and for an administrator the list of every account, the
// add / rename / new password form, deletion and the channel rights.
#include "frame/escape.h"
#include "frame/ids.h"
#include "frame/md5.h"
#include "frame/page.h"
#include "frame/setup.h"
#include "frame/signed_in.h"
#include "platform/db/database.h"
#include "platform/vb_text.h"
#include "settings/channel_rights.h"
#include "settings/password_rules.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace lanteva {
namespace {

using frame::StaffAccount;

enum class StaffAction { save, del, lmedit, lmsave, passedit, view };

StaffAction action_named(std::string_view action) {
  if (action == "save") return StaffAction::save;
  if (action == "del") return StaffAction::del;
  if (action == "lmedit") return StaffAction::lmedit;
  if (action == "lmsave") return StaffAction::lmsave;
  if (action == "passedit") return StaffAction::passedit;
  return StaffAction::view;
}

// The forms' own actions take the id from the query string; the state
// changes take it from wherever the request has it first.
bool takes_id_from_query(StaffAction action) {
  return action == StaffAction::passedit || action == StaffAction::lmedit;
}

// Administrators may do everything; anyone else signed in sees the own
// form and may set the own password; nobody gets the bare view.
bool may_run(StaffAction action, const std::optional<frame::StaffAccount>& own,
             std::optional<std::int32_t> account) {
  if (action == StaffAction::view) return true;
  if (!own) return false;
  if (own->is_administrator()) return true;
  return action == StaffAction::save && account == own->id;
}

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

std::string javascript_test(const FieldCheck& check, const std::string& condition,
                            const std::string& message) {
  const std::string field = "theForm." + std::string(check.field);
  return "  if (" + field + condition + ")\r\n  {\r\n    alert(\"" + message + "\");\r\n    " + field +
         ".focus();\r\n    return (false);\r\n  }\r\n\r\n";
}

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

std::string vbscript_test(const FieldCheck& check, const std::string& condition, const std::string& message) {
  const std::string field = "theForm." + std::string(check.field);
  return "  If (" + condition + ") Then\r\n    MsgBox \"" + message + "\", 0, \"有效性验证错误\"\r\n    " +
         field + ".focus()\r\n    FrontPage_Form1_onsubmit = False\r\n    Exit Function\r\n  End If\r\n\r\n";
}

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

std::string own_account_form(const StaffAccount& own) {
  return "<div align=\"center\">\r\n<p>&nbsp;</p>\r\n"
         "<table border=\"1\" width=\"600\" cellpadding=\"3\" cellspacing=\"0\" "
         "style=\"border-collapse: collapse\" bordercolor=\"#C0C0C0\">\r\n"
         "<tr><td width=\"473\" background=\"images/topBar_bg.gif\"><font face=\"Wingdings\">1</font>"
         "<b>修改用户名和密码及用户信息</b></td></tr>\r\n"
         "<tr><td>\r\n" +
         vbscript_validator(4) + "<form method=\"POST\" action=\"?action=save&id=" + std::to_string(own.id) +
         "\" name=\"FrontPage_Form1\">\r\n"
         "<table border=\"0\" width=\"100%\" cellpadding=\"5\">\r\n"
         "<tr><td width=\"152\">用户</td><td><input type=\"text\" name=\"username\" size=\"38\""
         " maxlength=\"20\" value=\"" +
         frame::html_escape(own.juser) + "\"" + (own.is_administrator() ? "" : " readonly") +
         "></td></tr>\r\n"
         "<tr><td width=\"152\">密码</td><td><input type=\"password\" name=\"password\" size=\"38\""
         " maxlength=\"20\"></td></tr>\r\n"
         "<tr><td colspan=\"2\" align=\"center\">" +
         std::string(buttons_apart) +
         "</td></tr>\r\n"
         "</table>\r\n</form>\r\n</td></tr>\r\n</table>\r\n</div>\r\n";
}

std::string level_badge(const Variant& level) {
  const std::string dj = text_of(level);
  if (dj == "1") return "<font color=red>[管理员]</font>";
  if (dj == "3") return "<font color=red>[录入员]</font>";
  if (dj == "2") return "<font color=blue>[审核员]</font>";
  if (dj == "yes") return "<font color=blue>[代理员]</font>";
  return "";
}

std::string account_actions(const db::RecordSet& account) {
  const std::string key = text_of(account["id"]);
  const std::string delete_link = "<a href=\"?action=del&id=" + key +
                                  "\" onclick=\"return confirm('您确定删除吗?此操作将不能恢复!')\">删除</a>";
  if (text_of(account["dj"]) == "1") return "站长/管理员　" + delete_link;
  return "<a href=\"?action=lmedit&id=" + key + "\">栏目</a>　<a href=\"?action=passedit&id=" + key +
         "\">密码</a>　" + delete_link;
}

std::string account_list(db::Database& database) {
  std::string list =
      "<table align=\"center\" border=\"1\" width=\"600\" cellpadding=\"3\" cellspacing=\"0\" "
      "style=\"border-collapse: collapse\" bordercolor=\"#C0C0C0\">\r\n"
      "<tr><td colspan=\"4\" background=\"images/topBar_bg.gif\"><b>所有管理员</b>"
      "(<a href=\"?action=passedit\">增加管理人员</a>)(<a href=\"admin_stat_user.asp\">查看用户文章排名</a>)"
      "</td></tr>\r\n";
  db::RecordSet account = database.query("SELECT id, juser, dj, lmid FROM j_admin ORDER BY id");
  for (; !account.eof(); account.move_next()) {
    const Variant articles =
        database.scalar("SELECT COUNT(*) FROM j_new WHERE adduser = ?", {account["juser"]});
    list += "<tr>\r\n<td width=\"120\">" + frame::html_escape(text_of(account["juser"])) + "(" +
            text_of(articles) + "篇)</td>\r\n<td width=\"48\">" + level_badge(account["dj"]) +
            "</td>\r\n<td width=\"285\" align=\"center\">" +
            settings::rights_summary(database, account["lmid"]) +
            "</td>\r\n<td width=\"113\" align=\"center\">" + account_actions(account) + "</td>\r\n</tr>\r\n";
  }
  return list + "</table>\r\n";
}

// ---- Add / rename / new password -------------------------------------------

std::string account_form(db::Database& database, std::optional<std::int32_t> account,
                         std::string_view id_as_received) {
  std::string title = "添加管理员";
  std::string login_name;
  if (!id_as_received.empty()) {
    if (account) {
      login_name = text_of(database.scalar("SELECT juser FROM j_admin WHERE id = ?", {Variant(*account)}));
    }
    title = "修改" + login_name + "密码";
  }
  return "<p align=\"center\">" + std::string(back_link) + "</p>\r\n" + javascript_validator(6) +
         "<form method=\"POST\" action=\"?action=save&id=" + std::string(id_as_received) +
         "\" onsubmit=\"return FrontPage_Form1_Validator(this)\" language=\"JavaScript\""
         " name=\"FrontPage_Form1\">\r\n"
         "<table align=\"center\" border=\"1\" width=\"600\" cellspacing=\"0\" cellpadding=\"6\""
         " bordercolor=\"#C0C0C0\">\r\n"
         "<tr><td colspan=\"2\" align=\"left\" background=\"images/topBar_bg1.gif\">"
         "<font face=\"Wingdings\">1</font><b>" +
         frame::html_escape(title) + "</b></td></tr>\r\n" +
         "<tr><td>用户名</td><td><input type=\"text\" name=\"username\" size=\"42\" maxlength=\"20\""
         " value=\"" +
         frame::html_escape(login_name) + "\"></td></tr>\r\n" +
         "<tr><td>密　码</td><td><input type=\"password\" name=\"password\" size=\"42\""
         " maxlength=\"20\"></td></tr>\r\n"
         "</table>\r\n"
         "<p align=\"center\"><input type=\"submit\" value=\"提交\" name=\"B1\">"
         "<input type=\"reset\" value=\"重置\" name=\"B2\"></p>\r\n"
         "</form>\r\n"
         "<p align=\"center\">&nbsp;</p>\r\n";
}

std::string save_answer(std::string_view outcome, std::string_view target) {
  return "<BR><BR><BR><Center><a href=" + std::string(target) + ">" + std::string(outcome) + "返回</a>";
}

std::string refused(std::string_view reason) { return save_answer(reason, "javascript:history.back();"); }

bool login_name_taken(db::Session& session, const std::string& login_name,
                      std::optional<std::int32_t> except) {
  const Variant other = except
                            ? session.scalar("SELECT id FROM j_admin WHERE juser = ? AND id <> ?",
                                             {Variant(login_name), Variant(*except)})
                            : session.scalar("SELECT id FROM j_admin WHERE juser = ?", {Variant(login_name)});
  return !other.is_empty();
}

// A save stores a login name and the digest of a password, never an empty
// one of either, and never a login name another account already has.
std::string save_account(db::Database& database, const StaffAccount& own, std::string_view id_text,
                         std::optional<std::int32_t> account, const std::string& login_name,
                         const std::string& password) {
  if (login_name.empty() && password.empty()) return refused("用户名和密码不能为空！");
  if (password.empty()) return refused("密码不能为空！");
  const bool renames = own.is_administrator();
  if (renames && login_name.empty()) return refused("用户名不能为空！");
  const bool own_form = account && *account == own.id;
  if (const auto refusal = settings::password_refusal(
          password, own_form ? settings::shortest_own_password : settings::shortest_set_password)) {
    return refused(*refusal);
  }
  const std::string digest = frame::md5_digest(password);

  std::string answer = save_answer("修改成功！", "?");
  database.transaction({"j_admin"}, [&](db::Session& session) {
    if (id_text.empty()) {
      if (login_name_taken(session, login_name, std::nullopt)) {
        answer = refused("该用户名已被使用！");
        return;
      }
      session.insert("INSERT INTO j_admin (juser, pass, dj, NewsSL) VALUES (?, ?, '1', 3)",
                     {Variant(login_name), Variant(digest)}, "id");
      return;
    }
    if (!account || session.scalar("SELECT id FROM j_admin WHERE id = ?", {Variant(*account)}).is_empty()) {
      answer = refused("没有这个帐户，未作修改！");
      return;
    }
    if (!renames) {
      session.execute("UPDATE j_admin SET pass = ? WHERE id = ?", {Variant(digest), Variant(*account)});
      return;
    }
    if (login_name_taken(session, login_name, account)) {
      answer = refused("该用户名已被使用！");
      return;
    }
    session.execute("UPDATE j_admin SET juser = ?, pass = ? WHERE id = ?",
                    {Variant(login_name), Variant(digest), Variant(*account)});
  });
  return answer;
}

// The last administrator stays: without one, only the command line could
// let anybody in again.
std::optional<std::string> delete_account(db::Database& database, std::int32_t account) {
  std::optional<std::string> refusal;
  database.transaction({"j_admin"}, [&](db::Session& session) {
    const Variant level = session.scalar("SELECT dj FROM j_admin WHERE id = ?", {Variant(account)});
    if (text_of(level) == "1" &&
        CLng(session.scalar("SELECT COUNT(*) FROM j_admin WHERE dj = '1'")) <= 1) {
      refusal = refused("不能删除最后一个管理员！");
      return;
    }
    session.execute("DELETE FROM j_admin WHERE id = ?", {Variant(account)});
  });
  return refusal;
}

// The gate checks the session's name and digest against the row; a member
// who changes their own keeps their session.
void keep_own_session(db::Database& database, host::SessionState& session, std::int32_t own_id) {
  const db::RecordSet row = database.query("SELECT juser, pass FROM j_admin WHERE id = ?", {Variant(own_id)});
  if (row.eof()) return;
  session.set("admin__user", row["juser"]);
  session.set("admin__pass", row["pass"]);
}

}  // namespace

void setup::admin_admin() {
  const frame::Page page = frame::open_page(*this);
  db::Database& database = *page.database;
  host::Request& request = page.request;
  host::Response& response = page.response;
  response.Write(page_head);
  Action = Trim(text_of(request.QueryString("action")));

  const std::optional<frame::StaffAccount> own = frame::signed_in_staff(database, page.session);
  const StaffAction action = action_named(Action);
  if (action != StaffAction::view) {
    id = Variant(Trim(text_of(takes_id_from_query(action) ? request.QueryString("id") : request("id"))));
  }
  const std::string id_text = text_of(id);
  if (!id_text.empty() && !is_digits(id_text)) response.Redirect("?");
  const std::optional<std::int32_t> account = frame::parse_id(id_text);
  if (!may_run(action, own, account)) response.Redirect("?");

  switch (action) {
    case StaffAction::save:
      response.Write(save_account(database, *own, id_text, account, Trim(text_of(request("username"))),
                                   Trim(text_of(request("password")))));
      if (account == own->id) keep_own_session(database, page.session, own->id);
      break;
    case StaffAction::del:
      if (account) {
        if (const auto refusal = delete_account(database, *account)) {
          response.Write(*refusal);
          break;
        }
      }
      response.Redirect("?");
    case StaffAction::lmedit:
      response.Write(settings::rights_form(database, account, id_text));
      break;
    case StaffAction::lmsave:
      if (account) settings::store_rights(database, *account, request("lmid"));
      response.Redirect("?");
    case StaffAction::passedit:
      response.Write(account_form(database, account, id_text));
      break;
    case StaffAction::view:
      if (own) response.Write(own_account_form(*own));
      if (own && own->is_administrator()) response.Write(account_list(database));
      break;
  }
  response.Write("\r\n");
}

}  // namespace lanteva
