/*
 * Holds the one table of subsystems and derives the schema steps and the component registry from
 * it. Both walks go in table order and pass over a row whose function pointer is null, so a row's
 * place decides when its members are registered and where its steps land. The table and the
 * registry are built once and shared; the list of steps is built anew on each call.
 */
#include "subsystems.h"

#include "activities/subsystem.h"
#include "agent_office/subsystem.h"
#include "agents/subsystem.h"
#include "collection/subsystem.h"
#include "dictionaries/subsystem.h"
#include "frame/subsystem.h"
#include "members/subsystem.h"
#include "settings/subsystem.h"
#include "shop/subsystem.h"
#include "platform/host/database_stores.h"

namespace lanteva {

const std::vector<Subsystem>& subsystems() {
  // Moving a row changes both walks: "interface" has to precede the rows that name members, and
  // "kept_counts" comes last so that its steps follow those of the other subsystems.
  static const std::vector<Subsystem> table = {
      {"host", nullptr, host::schema},  // sessions and site values shared by several processes
      {"interface", frame::register_interface, nullptr},  // before any route names a member
      {"frame", frame::register_members, nullptr},
      {"settings", settings::register_members, settings::schema},
      {"dictionaries", dictionaries::register_members, dictionaries::schema},
      {"members", members::register_members, members::schema},
      {"activities", activities::register_members, activities::schema},
      {"agents", agents::register_members, agents::schema},
      {"agent_office", agent_office::register_members, nullptr},
      {"shop", shop::register_members, shop::schema},
      {"collection", collection::register_members, collection::schema},
      {"kept_counts", nullptr, db::kept_count_steps},  // renewals of every count's triggers
  };
  return table;
}

std::vector<db::SchemaStep> all_schema_steps() {
  std::vector<db::SchemaStep> steps;
  for (const Subsystem& subsystem : subsystems()) {
    if (subsystem.schema == nullptr) continue;
    // schema() returns its vector by value and the loop keeps it alive, so the steps can be moved
    // out.
    for (auto& step : subsystem.schema()) steps.push_back(std::move(step));
  }
  return steps;
}

const Registry& component_registry() {
  // Built once, on first use; C++ lets only one thread run the initialiser.
  static const Registry registry = [] {
    Registry built;
    for (const Subsystem& subsystem : subsystems()) {
      if (subsystem.register_members != nullptr) subsystem.register_members(built);
    }
    return built;
  }();
  return registry;
}

}  // namespace lanteva
