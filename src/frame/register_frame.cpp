/*
 * Ties the page /my_index.asp to setup::my_index in the registry given.
 */
#include "frame/subsystem.h"

namespace lanteva::frame {

void register_members(Registry& r) { r.page("/my_index.asp", &setup::my_index); }

}  // namespace lanteva::frame
