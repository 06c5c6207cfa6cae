#include "frame/registry.h"

namespace lanteva {

void register_settings(Registry& r) {
  r.method("sysweb", [](setup& page, Arguments&) {
    page.sysweb();
    return Variant();
  });
  r.method("admin_admin", [](setup& page, Arguments&) {
    page.admin_admin();
    return Variant();
  });
  r.route("/vemo/admin_denglu/sysweb.asp", {"sysweb"}, Access::staff);
  r.route("/vemo/admin_denglu/admin_admin.asp", {"admin_admin"}, Access::staff);
}

}  // namespace lanteva
