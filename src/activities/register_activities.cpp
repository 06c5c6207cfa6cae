/*
 * Binds the address of each activity page to the setup method that serves it. The five lists also
 * carry a menu title in the activities group; the detail page and the edit pages are registered
 * without one, by address alone.
 */
#include "activities/subsystem.h"

namespace lanteva::activities {

void register_members(Registry& r) {
  r.page("/vemo/admin_denglu/xbshow.asp", &setup::xbshow);
  r.page("/vemo/admin_denglu/xiaoban.asp", &setup::xiaoban, {"小班审核", MenuGroup::activities});
  r.page("/vemo/admin_denglu/xbedit.asp", &setup::xbedit);
  r.page("/vemo/admin_denglu/sh_xhzx.asp", &setup::sh_xhzx, {"咨询审核", MenuGroup::activities});
  r.page("/vemo/admin_denglu/sh_zxedit.asp", &setup::sh_zxedit);
  r.page("/vemo/admin_denglu/sh_xhhf.asp", &setup::sh_xhhf, {"回复审核", MenuGroup::activities});
  r.page("/vemo/admin_denglu/sh_hfedit.asp", &setup::sh_hfedit);
  r.page("/vemo/admin_denglu/yuyue.asp", &setup::yuyue, {"预约管理", MenuGroup::activities});
  r.page("/vemo/admin_denglu/liuyan.asp", &setup::liuyan, {"留言管理", MenuGroup::activities});
}

}  // namespace lanteva::activities
