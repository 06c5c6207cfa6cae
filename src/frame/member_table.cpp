/*
 * Reaches the members of setup by a name known only at run time. Two static tables are expanded
 * from the same interface list: one pairs each property with a reader and a writer instantiated
 * for that member, the other holds the methods and property procedures by name and kind.
 * get_property and set_property go through the first table; call_member tries the registry, then
 * the properties, and uses the second table only to choose its error. The tables hold no
 * component, so the caller passes the setup to work on.
 */
#include "frame/member_table.h"

#include "platform/host/key_compare.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string>
#include <type_traits>

namespace lanteva {

namespace {

// The member's declared type picks the branch at compile time; a type outside the three named must
// be a shared pointer that casts to Object, or the table does not compile.
template <auto member>
Variant read_member(const setup& component) {
  const auto& slot = component.*member;
  using Slot = std::remove_cvref_t<decltype(slot)>;
  if constexpr (std::is_same_v<Slot, Variant> || std::is_same_v<Slot, std::string> ||
                std::is_same_v<Slot, std::int16_t>) {
    return Variant(slot);
  } else {
    return Variant(std::static_pointer_cast<Object>(slot));
  }
}

// An object member holds an object of its own kind or nothing, as Set in
// the language demands.
template <class Kind>
std::shared_ptr<Kind> object_for(std::string_view name, const Variant& value) {
  if (!value.is_object()) {
    throw VbError("Object required: setup." + std::string(name) +
                  " holds an object reference; give it an object or a null reference");
  }
  // A null reference has to leave before the cast: dynamic_pointer_cast gives null for it too, and
  // releasing a member would then be reported as a type mismatch.
  if (!value.as_object()) return nullptr;
  auto object = std::dynamic_pointer_cast<Kind>(value.as_object());
  if (!object) {
    throw VbError("Type mismatch: setup." + std::string(name) +
                  " holds another kind of object than the one given");
  }
  return object;
}

// The value is converted before the member is assigned, so a conversion that throws leaves the old
// value in place. `name` serves only the messages of object_for.
template <auto member>
void write_member(setup& component, std::string_view name, Variant value) {
  auto& slot = component.*member;
  using Slot = std::remove_cvref_t<decltype(slot)>;
  if constexpr (std::is_same_v<Slot, Variant>) {
    slot = std::move(value);
  } else if constexpr (std::is_same_v<Slot, std::string>) {
    slot = text_of(value);
  } else if constexpr (std::is_same_v<Slot, std::int16_t>) {
    slot = CInt(value);
  } else {
    slot = object_for<typename Slot::element_type>(name, value);
  }
}

// Both function pointers have one signature whatever the member's type, which lets members of
// different types share one array.
struct PropertyAccess {
  std::string_view name;
  Variant (*read)(const setup&);
  void (*write)(setup&, std::string_view, Variant);
};

// In interface order: property_names() is read from this table.
const PropertyAccess properties[] = {
#define LANTEVA_PROPERTY(type, name) PropertyAccess{#name, &read_member<&setup::name>, &write_member<&setup::name>},
#include "frame/interface_members.inc"
};

constexpr InterfaceMethod methods[] = {
#define LANTEVA_METHOD(result, name, parameters) {#name, MemberKind::method},
#define LANTEVA_PROPERTY_WRITE(name) {#name, MemberKind::property_write},
#define LANTEVA_PROPERTY_READ(name) {#name, MemberKind::property_read},
#define LANTEVA_PROPERTY_WRITE_READ(name) LANTEVA_PROPERTY_WRITE(name) LANTEVA_PROPERTY_READ(name)
#include "frame/interface_members.inc"
};

const PropertyAccess* find_property(std::string_view name) {
  auto found = std::find_if(std::begin(properties), std::end(properties),
                            [&](const PropertyAccess& p) { return host::same_key(p.name, name); });
  return found == std::end(properties) ? nullptr : &*found;
}

const PropertyAccess& property_named(std::string_view name) {
  if (const PropertyAccess* property = find_property(name)) return *property;
  throw VbError("setup has no property " + std::string(name));
}

bool is_interface_method(std::string_view name) {
  return std::any_of(std::begin(methods), std::end(methods),
                     [&](const InterfaceMethod& m) { return host::same_key(m.name, name); });
}

}  // namespace

std::span<const std::string_view> property_names() {
  // Built on the first call and kept, so the span handed out stays valid; the names are views of
  // string literals.
  static const auto names = [] {
    std::array<std::string_view, std::size(properties)> listed;
    std::transform(std::begin(properties), std::end(properties), listed.begin(),
                   [](const PropertyAccess& p) { return p.name; });
    return listed;
  }();
  return names;
}

std::span<const InterfaceMethod> method_entries() { return methods; }

Variant get_property(const setup& component, std::string_view name) {
  return property_named(name).read(component);
}

void set_property(setup& component, std::string_view name, Variant value) {
  const PropertyAccess& property = property_named(name);
  // Passes the table's spelling rather than the caller's, so a message shows the name as the
  // interface writes it.
  property.write(component, property.name, std::move(value));
}

Variant call_member(setup& component, std::string_view name, Arguments& arguments,
                    const Registry& registry) {
  // The registry comes first, so a registered body wins over a property of the same name.
  if (const MethodBody* body = registry.find_method(name)) return (*body)(component, arguments);
  if (const PropertyAccess* property = find_property(name)) {
    if (!arguments.empty()) {
      throw VbError("Wrong number of arguments: setup." + std::string(property->name) +
                    " is a property and takes none");
    }
    return property->read(component);
  }
  if (is_interface_method(name)) throw VbError(std::string(name) + " is not built yet");
  throw VbError("setup has no member " + std::string(name));
}

}  // namespace lanteva
