#include "frame/registry.h"

namespace lanteva {

void register_settings(Registry&) {}

}  // namespace lanteva
