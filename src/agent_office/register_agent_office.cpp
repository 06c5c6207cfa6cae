#include "agent_office/subsystem.h"

namespace lanteva::agent_office {

void register_members(Registry& r) {
  r.method<&setup::shdl>("shdl");
  r.page("/vemo/fzdl/shdl.asp", "shdl");
  r.method<&setup::yuyuedl>("yuyuedl");
  r.page("/vemo/fzdl/yuyuedl.asp", "yuyuedl");
}

}  // namespace lanteva::agent_office
