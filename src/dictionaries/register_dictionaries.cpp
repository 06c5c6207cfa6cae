#include "dictionaries/subsystem.h"

namespace lanteva::dictionaries {

void register_members(Registry& r) {
  r.method<&setup::admin_city>("admin_city");
  r.page("/vemo/admin_denglu/admin_ctiy.asp", "admin_city", {"网站配置", MenuGroup::dictionaries});
}

}  // namespace lanteva::dictionaries
