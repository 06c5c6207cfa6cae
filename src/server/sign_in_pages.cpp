/*
 * Finds the handler for a sign-in or sign-out address in a fixed table, which the site asks before
 * its other pages.
 */
#include "server/sign_in_pages.h"

#include "platform/host/key_compare.h"
#include "server/access_gate.h"

#include <array>

namespace lanteva::server {

const SignInPage* find_sign_in_page(std::string_view path) {
  // Static, because the caller keeps a pointer into the table after the return.
  static constexpr std::array<SignInPage, 4> pages = {{
      {staff_sign_in_address, true, staff_sign_in},
      {staff_sign_out_address, false, staff_sign_out},
      {agent_sign_in_address, true, agent_sign_in},
      {agent_sign_out_address, false, agent_sign_out},
  }};
  for (const auto& page : pages) {
    if (host::same_key(page.address, path)) return &page;
  }
  return nullptr;
}

}  // namespace lanteva::server
