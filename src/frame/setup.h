// The component: one instance per request, holding the host objects, the
// page's working values as public properties, and every page method and
// helper. Its members are declared from the one list of the interface
// (frame/interface_members.inc); each subsystem defines its own in its
// folder. Members are called by name through the member table
// (frame/member_table.h) and the registry (frame/registry.h).
#pragma once

#include "platform/db/record_set.h"
#include "platform/host/scripting_context.h"
#include "platform/variant.h"

#include <cstdint>
#include <memory>
#include <string>

namespace lanteva {

namespace collection {
struct StateEdge;
}
namespace agents {
struct DayTotals;
}

class setup {
 public:
  // Object creation: the collection defaults (item cache, remote files);
  // every other member starts Empty.
  setup();

  // The interface, in interface order (frame/interface_members.inc). Every
  // property starts value-initialised: Empty, "", 0 or no object.
#define LANTEVA_PROPERTY(type, name) type name{};
#define LANTEVA_METHOD(result, name, parameters) result name parameters;
#define LANTEVA_PROPERTY_WRITE(name) void set_##name(Variant& value);
#define LANTEVA_PROPERTY_READ(name) Variant get_##name();
#define LANTEVA_PROPERTY_WRITE_READ(name) \
  LANTEVA_PROPERTY_WRITE(name)            \
  LANTEVA_PROPERTY_READ(name)
#include "frame/interface_members.inc"

 private:
  // Collection state that is not part of the interface: the entry of the
  // item cache chosen through Name, and the limits of remote-file
  // downloads. The collection's handlers keep them in their own state and
  // give them back here.
  friend struct collection::StateEdge;
  Variant MaxFileSize_, AllowFileExt_;
  std::string SelectedCacheName_;
  Variant SelectedCacheEntry_;
  // The money view's day totals, this request's alone.
  std::shared_ptr<agents::DayTotals> DayTotals_;
};

}  // namespace lanteva
