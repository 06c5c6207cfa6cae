// The shared services, callable by name like every member of the component.
#include "frame/subsystem.h"

namespace lanteva::frame {

void register_services(Registry& r) {
  r.method<&setup::MD5>("MD5");
  r.method<&setup::GGG>("GGG");
  r.method<&setup::html>("html");
  r.method<&setup::ChkNum>("ChkNum");
  r.method<&setup::IsObjInstalled>("IsObjInstalled");
  r.method<&setup::Execute>("Execute");
  r.method<&setup::newstr>("newstr");
  r.method<&setup::showpage>("showpage");
  r.method<&setup::ShowListPage>("ShowListPage");
}

}  // namespace lanteva::frame
