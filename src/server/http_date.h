// The Date of a response, in the fixed form HTTP requires
// ("Sun, 06 Nov 1994 08:49:37 GMT").
#pragma once

#include <string>

namespace lanteva::server {

// The current second, formatted once per second on each thread that asks.
const std::string& http_date_now();

}  // namespace lanteva::server
