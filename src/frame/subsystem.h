// The page frame and shared services: their members and the front door.
// The frame has no tables of its own.
#pragma once

#include "frame/registry.h"

namespace lanteva::frame {

void register_members(Registry& r);
void register_services(Registry& r);

}  // namespace lanteva::frame
