#include "activities/subsystem.h"

namespace lanteva::activities {

void register_members(Registry& r) {
  r.method<&setup::xbshow>("xbshow");
  r.page("/vemo/admin_denglu/xbshow.asp", "xbshow");
  r.method<&setup::xiaoban>("xiaoban");
  r.page("/vemo/admin_denglu/xiaoban.asp", "xiaoban", {"小班审核", MenuGroup::activities});
  r.method<&setup::xbedit>("xbedit");
  r.page("/vemo/admin_denglu/xbedit.asp", "xbedit");
  r.method<&setup::sh_xhzx>("sh_xhzx");
  r.page("/vemo/admin_denglu/sh_xhzx.asp", "sh_xhzx", {"咨询审核", MenuGroup::activities});
  r.method<&setup::sh_zxedit>("sh_zxedit");
  r.page("/vemo/admin_denglu/sh_zxedit.asp", "sh_zxedit");
  r.method<&setup::sh_xhhf>("sh_xhhf");
  r.page("/vemo/admin_denglu/sh_xhhf.asp", "sh_xhhf", {"回复审核", MenuGroup::activities});
  r.method<&setup::sh_hfedit>("sh_hfedit");
  r.page("/vemo/admin_denglu/sh_hfedit.asp", "sh_hfedit");
  r.method<&setup::yuyue>("yuyue");
  r.page("/vemo/admin_denglu/yuyue.asp", "yuyue", {"预约管理", MenuGroup::activities});
  r.method<&setup::liuyan>("liuyan");
  r.page("/vemo/admin_denglu/liuyan.asp", "liuyan", {"留言管理", MenuGroup::activities});
}

}  // namespace lanteva::activities
