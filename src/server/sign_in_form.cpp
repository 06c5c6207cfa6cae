/*
 * Builds the sign-in page as one HTML string and checks the return address that such a form
 * carries through the sign-in. The action, return address and typed name are HTML-encoded; the
 * title and the messages are written as they are, so they must be fixed text without markup.
 */
#include "server/sign_in_form.h"

#include "platform/host/server_utility.h"
#include "server/page_head.h"

namespace lanteva::server {

std::string sign_in_form_html(const SignInForm& form) {
  using host::ServerUtility;
  std::string html(gb2312_page_head);
  html += "<title>" + std::string(form.title) + "</title>\r\n";
  html += "<style>body,td,input{font-size:9pt;font-family:宋体} .error{color:#FF0000}</style>\r\n";
  html += "</head>\r\n<body>\r\n";
  html += "<form name=\"login\" method=\"post\" action=\"" + ServerUtility::HTMLEncode(form.action) + "\">\r\n";
  if (!form.return_to.empty()) {
    html += "<input type=\"hidden\" name=\"return\" value=\"" + ServerUtility::HTMLEncode(form.return_to) + "\">\r\n";
  }
  html += "<table align=\"center\">\r\n";
  html += "<tr><td colspan=\"2\" align=\"center\"><b>" + std::string(form.title) + "</b></td></tr>\r\n";
  if (form.failed || form.wait.count() > 0) {
    // A wait goes before the failure message, because a held-back try never had its password
    // checked.
    const std::string message = form.wait.count() > 0 ? sign_in_wait_message(form.wait) : std::string(sign_in_failed_message);
    html += "<tr><td colspan=\"2\" class=\"error\" id=\"error\">" + message + "</td></tr>\r\n";
  }
  // The typed name is filled in again; the password field starts empty.
  html += "<tr><td>用户名</td><td><input type=\"text\" name=\"username\" id=\"username\" value=\"" +
          ServerUtility::HTMLEncode(form.user_name) + "\" autofocus></td></tr>\r\n";
  html += "<tr><td>密码</td><td><input type=\"password\" name=\"password\" id=\"password\"></td></tr>\r\n";
  html += "<tr><td></td><td><input type=\"submit\" value=\"登录\" id=\"submit\"></td></tr>\r\n";
  html += "</table>\r\n</form>\r\n</body>\r\n</html>\r\n";
  return html;
}

std::string sign_in_wait_message(std::chrono::seconds wait) {
  return "登录失败次数过多，请 " + std::to_string(wait.count()) + " 秒后再试";
}

bool is_local_return_address(std::string_view address) {
  if (address.empty() || address.front() != '/') return false;
  // Browsers read a backslash here as a slash, so "/\host" would lead to another host just as
  // "//host" does. A lone "/" passes, and the size test keeps address[1] from being read for it.
  if (address.size() > 1 && (address[1] == '/' || address[1] == '\\')) return false;
  // Browsers drop tabs and line breaks inside an address, so "/", a tab and "/host" would pass the
  // test above and still end up as "//host".
  for (unsigned char c : address) {
    if (c < 0x20 || c == 0x7f) return false;
  }
  return true;
}

}  // namespace lanteva::server
