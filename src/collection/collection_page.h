// Shared by the members of the collection page "admin_caijie.asp".
#pragma once

#include "frame/html.h"
#include "frame/setup.h"
#include "platform/db/database.h"

#include <memory>
#include <string_view>

namespace lanteva::collection {

// Every member reads the site's connection string afresh into Conni, so
// each one also works when it is called on its own by name.
std::shared_ptr<db::Database> open_site_database(setup& component);

// A view that answers with a line of the code's own words instead.
inline void write_notice(host::Response& response, std::string_view words) { frame::Html(response).raw(words); }

}  // namespace lanteva::collection
