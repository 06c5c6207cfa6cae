// The staff and agent sign-in and sign-out pages. They lie outside the
// component, so the host serves them itself.
#pragma once

#include "server/visit.h"

#include <string_view>

namespace lanteva::server {

struct SignInPage {
  std::string_view address;
  bool is_form;  // a sign-in form (its GET may come from anywhere), not a sign-out
  void (*serve)(Visit& visit);
};

// nullptr when the address is none of them (case ignored).
const SignInPage* find_sign_in_page(std::string_view path);

// Each page writes to the visit's response; success ends with a Redirect.
void staff_sign_in(Visit& visit);
void staff_sign_out(Visit& visit);
void agent_sign_in(Visit& visit);
void agent_sign_out(Visit& visit);

}  // namespace lanteva::server
