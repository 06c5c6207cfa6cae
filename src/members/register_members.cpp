#include "members/subsystem.h"

namespace lanteva::members {

void register_members(Registry& r) {
  r.method<&setup::DelPic>("DelPic");
  r.method<&setup::upfilepic>("upfilepic");
  r.method<&setup::zcls>("zcls");
  r.method<&setup::ls_list>("ls_list");
  r.method<&setup::zcxs>("zcxs");
  r.method<&setup::xs_list>("xs_list");
  r.method<&setup::add>("add");
  r.method<&setup::use>("use");
  r.method<&setup::admin_pics>("admin_pics");
  r.method<&setup::admin_picslj>("admin_picslj");
  r.page("/vemo/admin_denglu/zcls.asp", "zcls", {"教员资料", MenuGroup::members});
  r.page("/vemo/admin_denglu/ls_list.asp", "ls_list");
  r.page("/vemo/admin_denglu/zcxs.asp", "zcxs", {"学员资料", MenuGroup::members});
  r.page("/vemo/admin_denglu/xs_list.asp", "xs_list");
  r.page("/vemo/admin_denglu/add.asp", "add", {"会员充值", MenuGroup::members});
  r.page("/vemo/admin_denglu/use.asp", "use");
  r.page("/vemo/admin_denglu/admin_pics.asp", "admin_pics", {"会员照片", MenuGroup::members});
  r.page("/vemo/admin_denglu/admin_picslj.asp", "admin_picslj", {"会员第二照片", MenuGroup::members});
}

}  // namespace lanteva::members
