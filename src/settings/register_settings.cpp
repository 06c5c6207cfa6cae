/*
 * Binds two page addresses to their handlers in setup, each with an entry in the settings menu
 * group.
 */
#include "settings/subsystem.h"

namespace lanteva::settings {

void register_members(Registry& r) {
  r.page("/vemo/admin_denglu/sysweb.asp", &setup::sysweb, {"系统设置", MenuGroup::settings, true});
  r.page("/vemo/admin_denglu/admin_admin.asp", &setup::admin_admin, {"管理员", MenuGroup::settings});
}

}  // namespace lanteva::settings
