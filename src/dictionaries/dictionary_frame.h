// The frame of the dictionary page around its view: head with the jump-menu
// scripts, the menu of the twelve views, and the closing tags.
#pragma once

#include "dictionaries/dictionary_request.h"
#include "platform/db/database.h"
#include "platform/host/response.h"

namespace lanteva::dictionaries {

// Head, body start and menu, up to the cell that receives the view.
void write_frame_head(host::Response& response);

// The view whose key equals "action" exactly; none when no key does.
void write_chosen_view(host::Response& response, db::Database& database,
                       const DictionaryRequest& request);

void write_frame_tail(host::Response& response);

}  // namespace lanteva::dictionaries
