// Teacher and student records: what the subsystem gives the component (its
// members and pages) and the schema of its tables.
#pragma once

#include "frame/registry.h"
#include "platform/db/schema.h"

#include <vector>

namespace lanteva::members {

void register_members(Registry& r);
std::vector<db::SchemaStep> schema();

}  // namespace lanteva::members
