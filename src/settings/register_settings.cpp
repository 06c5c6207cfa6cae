#include "settings/subsystem.h"

namespace lanteva::settings {

void register_members(Registry& r) {
  r.method<&setup::sysweb>("sysweb");
  r.method<&setup::admin_admin>("admin_admin");
  r.page("/vemo/admin_denglu/sysweb.asp", "sysweb", {"系统设置", MenuGroup::settings, true});
  r.page("/vemo/admin_denglu/admin_admin.asp", "admin_admin", {"管理员", MenuGroup::settings});
}

}  // namespace lanteva::settings
