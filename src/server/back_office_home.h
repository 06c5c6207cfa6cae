// The back office's own frame, served by the host: for staff and for
// agents a page with a menu of every page the account may use beside the
// page itself, and the site's root, which points to both sign-in pages.
#pragma once

#include "frame/registry.h"
#include "server/visit.h"

#include <string_view>

namespace lanteva::server {

struct HomePage {
  std::string_view address;
  Access access;
  void (*serve)(Visit& visit, const Registry& registry);
};

// nullptr when the address is none of them (case ignored).
const HomePage* find_home_page(std::string_view path);

}  // namespace lanteva::server
