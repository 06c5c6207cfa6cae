// Must not compile: a route names a member that takes an argument, so no
// page could call it.
#include "frame/registry.h"

namespace lanteva {

void route_to_a_helper(Registry& r) { r.page("/md5.asp", &setup::MD5); }

}  // namespace lanteva
