// Shared by the members of the collection page "admin_caijie.asp".
#pragma once

#include "frame/setup.h"
#include "platform/db/database.h"

#include <memory>

namespace lanteva::collection {

// Every member reads the site's connection string afresh into Conni, so
// each one also works when it is called on its own by name.
std::shared_ptr<db::Database> open_site_database(setup& component);

}  // namespace lanteva::collection
