/*
 * Joins the steps of settings, dictionaries and collection into one list; the order inside the
 * braces below is the order of the result.
 */
#include "frame/schema_steps.h"

#include "collection/schema.h"
#include "dictionaries/schema.h"
#include "settings/schema.h"

namespace lanteva::frame {

std::vector<db::SchemaStep> all_schema_steps() {
  std::vector<db::SchemaStep> steps;
  for (auto subsystem : {settings::settings_schema, dictionaries::dictionaries_schema,
                         collection::collection_schema}) {
    for (auto& step : subsystem()) steps.push_back(std::move(step));
  }
  return steps;
}

}  // namespace lanteva::frame
