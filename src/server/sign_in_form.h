// The page both sign-in forms share: a plain GBK form of name and password.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace lanteva::server {

inline constexpr std::string_view sign_in_failed_message = "用户名或密码错误";

struct SignInForm {
  std::string_view title;      // e.g. "管理员登录"
  std::string_view action;     // the page's own address
  std::string return_to;       // kept in a hidden field; "" for none
  bool failed = false;         // show the one message for a wrong name or password
  std::chrono::seconds wait{0};  // after repeated failures: how long until the next try
  std::string user_name = "";    // typed before: kept in the name field
};

// "登录失败次数过多，请 3 秒后再试": names the wait of a held-back try.
std::string sign_in_wait_message(std::chrono::seconds wait);

std::string sign_in_form_html(const SignInForm& form);

// A return address we may send a visitor to: a path on this site, never
// another host ("//host", "/\host") nor anything with a scheme.
bool is_local_return_address(std::string_view address);

}  // namespace lanteva::server
