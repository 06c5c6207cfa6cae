// The interface of setup as host pages see it, and its members reached by
// name: what the server's routes, `lanteva call` and tests go through.
// Names are compared without regard to case, as the language does.
#pragma once

#include "frame/registry.h"
#include "frame/setup.h"
#include "platform/variant.h"

#include <span>
#include <string_view>

namespace lanteva {

// The accessors that the interface's property procedures stand for; plain
// methods are `method`.
enum class MemberKind { method, property_write, property_read };

struct InterfaceMethod {
  std::string_view name;
  MemberKind kind;
};

// The public properties, in interface order.
std::span<const std::string_view> property_names();
// The methods and property procedures, in interface order ("Value" comes
// twice: its write, then its read).
std::span<const InterfaceMethod> method_entries();

// A property by name. Text members give text, ItemID a 16-bit number, and
// object members their object (a null reference when released).
Variant get_property(const setup& component, std::string_view name);
// Text members take text_of the value, ItemID takes CInt of it, object
// members take an object of their kind or a null reference; anything else
// raises VbError, as does a name that is no property.
void set_property(setup& component, std::string_view name, Variant value);

// Calls a member by name. A property with no arguments gives its value. A
// member of the interface whose method is not built yet, or a name outside
// the interface, raises VbError saying which. Methods are looked up in
// `registry` (tests of the host pass their own).
Variant call_member(setup& component, std::string_view name, Arguments& arguments,
                    const Registry& registry = component_registry());

}  // namespace lanteva
