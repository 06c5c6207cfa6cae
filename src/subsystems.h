// The table of subsystems: each row names what it registers in the
// component and the schema steps of its tables. The registry and the
// migrations both read it, so a new subsystem is one row here.
#pragma once

#include "frame/registry.h"
#include "platform/db/schema.h"

#include <string_view>
#include <vector>

namespace lanteva {

struct Subsystem {
  std::string_view name;
  void (*register_members)(Registry&);       // nullptr: no members
  std::vector<db::SchemaStep> (*schema)();  // nullptr: no tables of its own
};

const std::vector<Subsystem>& subsystems();

// Every subsystem's schema steps, in table order; a subsystem's steps keep
// their own order.
std::vector<db::SchemaStep> all_schema_steps();

}  // namespace lanteva
