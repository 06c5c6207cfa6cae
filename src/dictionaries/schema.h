// The table of the twelve lookup dictionaries.
#pragma once

#include "platform/db/schema.h"

#include <vector>

namespace lanteva::dictionaries {

std::vector<db::SchemaStep> dictionaries_schema();

}  // namespace lanteva::dictionaries
