#include "frame/subsystem.h"

namespace lanteva::frame {

// The host calls the hooks around every page; by name they serve scripts
// and tests that drive a component themselves.
void register_members(Registry& r) {
  r.method<&setup::OnStartPage>("OnStartPage");
  r.method<&setup::OnEndPage>("OnEndPage");
  r.method<&setup::about>("about");
  r.method<&setup::lanInit>("lanInit");
  r.method<&setup::dlurl>("dlurl");
  r.method<&setup::my_index>("my_index");
  r.page("/my_index.asp", "my_index");
}

}  // namespace lanteva::frame
