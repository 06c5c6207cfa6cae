#include "agents/subsystem.h"

namespace lanteva::agents {

void register_members(Registry& r) {
  r.method<&setup::admin_dlzn>("admin_dlzn");
  r.page("/vemo/admin_denglu/dlzn.asp", "admin_dlzn");
  r.method<&setup::admin_dlist>("admin_dlist");
  r.page("/vemo/admin_denglu/admin_dlist.asp", "admin_dlist", {"代理管理", MenuGroup::agents});
  r.method<&setup::admin_dlweb>("admin_dlweb");
  r.page("/vemo/admin_denglu/admin_dlweb.asp", "admin_dlweb", {"分站设置", MenuGroup::agents});
  r.method<&setup::admin_zjqq>("admin_zjqq");
  r.page("/vemo/admin_denglu/admin_zjqq.asp", "admin_zjqq", {"代理收支", MenuGroup::agents});
  r.method<&setup::qx>("qx");
  r.method<&setup::delqx>("delqx");
  r.method<&setup::admin_dltian>("admin_dltian");
  r.page("/vemo/admin_denglu/admin_dltian.asp", "admin_dltian", {"代理提现", MenuGroup::agents});
}

}  // namespace lanteva::agents
