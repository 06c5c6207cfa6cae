/*
 * Binds the subsystem's page paths to the setup members that serve them; all but dlzn.asp also get
 * a title and a place in the agents menu group.
 */
#include "agents/subsystem.h"

namespace lanteva::agents {

void register_members(Registry& r) {
  r.page("/vemo/admin_denglu/dlzn.asp", &setup::admin_dlzn);
  r.page("/vemo/admin_denglu/admin_dlist.asp", &setup::admin_dlist, {"代理管理", MenuGroup::agents});
  r.page("/vemo/admin_denglu/admin_dlweb.asp", &setup::admin_dlweb, {"分站设置", MenuGroup::agents});
  r.page("/vemo/admin_denglu/admin_zjqq.asp", &setup::admin_zjqq, {"代理收支", MenuGroup::agents});
  r.page("/vemo/admin_denglu/admin_dltian.asp", &setup::admin_dltian, {"代理提现", MenuGroup::agents});
}

}  // namespace lanteva::agents
