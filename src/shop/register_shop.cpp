#include "shop/subsystem.h"

namespace lanteva::shop {

void register_members(Registry& r) {
  r.method<&setup::DelProduct>("DelProduct");
}

}  // namespace lanteva::shop
