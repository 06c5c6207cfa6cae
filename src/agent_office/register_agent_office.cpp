/*
 * Ties three page addresses to the setup members that serve them, each with its caption and menu
 * group.
 */
#include "agent_office/subsystem.h"

namespace lanteva::agent_office {

void register_members(Registry& r) {
  r.page("/vemo/fzdl/shdl.asp", &setup::shdl, {"我的账户", MenuGroup::agents});
  r.page("/vemo/fzdl/yuyuedl.asp", &setup::yuyuedl, {"会员预约", MenuGroup::activities});
  r.page("/vemo/fzdl/addproduct.asp", &setup::addproduct, {"添加商品", MenuGroup::shop});
}

}  // namespace lanteva::agent_office
