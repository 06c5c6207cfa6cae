#include "frame/registry.h"

namespace lanteva {

void register_dictionaries(Registry&) {}

}  // namespace lanteva
