// Every subsystem's schema steps in one list, so the migrate command and
// start-up apply the same thing.
#pragma once

#include "platform/db/schema.h"

#include <vector>

namespace lanteva::frame {

// In subsystem order; a subsystem's steps keep their own order.
std::vector<db::SchemaStep> all_schema_steps();

}  // namespace lanteva::frame
