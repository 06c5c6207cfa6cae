// Tables of the site settings and the back-office accounts.
#pragma once

#include "platform/db/schema.h"

#include <vector>

namespace lanteva::settings {

std::vector<db::SchemaStep> settings_schema();

}  // namespace lanteva::settings
