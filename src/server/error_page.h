// The host's own error answers: a short GB2312 page in Chinese that names
// the status, says why in a line and leads back to the back office's home.
// Every refusal of the transport, the gate and the site goes through here.
#pragma once

#include "server/http_exchange.h"

#include <string_view>

namespace lanteva::server {

// `reason`: one short Chinese line; "" for the status's own. Written as
// text (escaped), never internals: a 500's cause goes to the log.
TextReply error_reply(http::status status, std::string_view reason = {});

}  // namespace lanteva::server
