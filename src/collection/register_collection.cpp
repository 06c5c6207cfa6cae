#include "collection/subsystem.h"

namespace lanteva::collection {

void register_members(Registry&) {}

}  // namespace lanteva::collection
