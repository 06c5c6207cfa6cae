#include "frame/registry.h"

namespace lanteva {

void register_dictionaries(Registry& r) {
  r.method("admin_city", [](setup& page, Arguments&) {
    page.admin_city();
    return Variant();
  });
  r.route("/vemo/admin_denglu/admin_ctiy.asp", {"admin_city"}, Access::staff);
}

}  // namespace lanteva
