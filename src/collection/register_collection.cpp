#include "collection/subsystem.h"

namespace lanteva::collection {

// The wizard's steps, the run and the cutting tools are members called by
// name from the one page.
void register_members(Registry& r) {
  r.page("/vemo/admin_denglu/admin_caijie.asp", &setup::admin_caijie, {"文章采集", MenuGroup::collection});
}

}  // namespace lanteva::collection
