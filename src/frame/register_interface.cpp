// Every method and property procedure of the interface, registered under
// its own name from the interface's list; a method's argument count comes
// from its type. A line of the list whose member is not defined fails to link.
#include "frame/subsystem.h"

namespace lanteva::frame {

void register_interface(Registry& r) {
#define LANTEVA_METHOD(result, name, parameters) r.method<&setup::name>(#name);
#define LANTEVA_PROPERTY_WRITE(name) r.property<&setup::set_##name, nullptr>(#name);
#define LANTEVA_PROPERTY_READ(name) r.property<nullptr, &setup::get_##name>(#name);
#define LANTEVA_PROPERTY_WRITE_READ(name) r.property<&setup::set_##name, &setup::get_##name>(#name);
#include "frame/interface_members.inc"
}

}  // namespace lanteva::frame
