// Shared by the members of the collection page "admin_caijie.asp": the
// three ways a handler reports, and a line of the code's own words.
#pragma once

#include "frame/html.h"
#include "platform/host/request.h"
#include "platform/host/response.h"

#include <string_view>

namespace lanteva::collection {

// A view that answers with a line of the code's own words instead.
inline void write_notice(host::Response& response, std::string_view words) { frame::Html(response).raw(words); }

// OutErrors: an alert, then back in the browser's history; the page goes on.
void out_errors(host::Response& response, std::string_view msg);
// OutScript: an alert, then on to the referring page; the reply ends.
[[noreturn]] void out_script(const host::Request& request, host::Response& response, std::string_view action,
                             std::string_view msg);
// ReturnError: an error box in the page; errmsg is markup the caller built.
void return_error(host::Response& response, std::string_view errmsg);

}  // namespace lanteva::collection
