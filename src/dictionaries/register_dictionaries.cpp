/*
 * Ties the dictionary page's address to its handler and menu entry.
 */
#include "dictionaries/subsystem.h"

namespace lanteva::dictionaries {

void register_members(Registry& r) {
  r.page("/vemo/admin_denglu/admin_ctiy.asp", &setup::admin_city, {"网站配置", MenuGroup::dictionaries});
}

}  // namespace lanteva::dictionaries
