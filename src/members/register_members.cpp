/*
 * Binds each page address of the teacher and student screens to the setup member that answers it;
 * five of the entries also give a menu title and the members group, the other three only an
 * address.
 */
#include "members/subsystem.h"

namespace lanteva::members {

void register_members(Registry& r) {
  r.page("/vemo/admin_denglu/zcls.asp", &setup::zcls, {"教员资料", MenuGroup::members});
  r.page("/vemo/admin_denglu/ls_list.asp", &setup::ls_list);
  r.page("/vemo/admin_denglu/zcxs.asp", &setup::zcxs, {"学员资料", MenuGroup::members});
  r.page("/vemo/admin_denglu/xs_list.asp", &setup::xs_list);
  r.page("/vemo/admin_denglu/add.asp", &setup::add, {"会员充值", MenuGroup::members});
  r.page("/vemo/admin_denglu/use.asp", &setup::use);
  r.page("/vemo/admin_denglu/admin_pics.asp", &setup::admin_pics, {"会员照片", MenuGroup::members});
  r.page("/vemo/admin_denglu/admin_picslj.asp", &setup::admin_picslj, {"会员第二照片", MenuGroup::members});
}

}  // namespace lanteva::members
