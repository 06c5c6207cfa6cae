#include "agent_office/subsystem.h"

namespace lanteva::agent_office {

void register_members(Registry& r) {
  r.method<&setup::shdl>("shdl");
  r.page("/vemo/fzdl/shdl.asp", "shdl", {"我的账户", MenuGroup::agents});
  r.method<&setup::yuyuedl>("yuyuedl");
  r.page("/vemo/fzdl/yuyuedl.asp", "yuyuedl", {"会员预约", MenuGroup::activities});
  r.method<&setup::addproduct>("addproduct");
  r.page("/vemo/fzdl/addproduct.asp", "addproduct", {"添加商品", MenuGroup::shop});
}

}  // namespace lanteva::agent_office
