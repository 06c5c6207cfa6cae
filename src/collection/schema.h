// Tables of the content collection: news articles and the channel tree.
#pragma once

#include "platform/db/schema.h"

#include <vector>

namespace lanteva::collection {

std::vector<db::SchemaStep> collection_schema();

}  // namespace lanteva::collection
