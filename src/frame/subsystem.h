// The page frame: every member of the interface, and the front door.
// The frame has no tables of its own.
#pragma once

#include "frame/registry.h"

namespace lanteva::frame {

void register_interface(Registry& r);
void register_members(Registry& r);

}  // namespace lanteva::frame
