// The host names this server answers for. A page fetched under a name that
// resolves to us only by a rebound DNS answer must not run with our
// cookies' trust, so a Host outside the list is refused.
#pragma once

#include "server/http_exchange.h"

#include <string>
#include <vector>

namespace lanteva::server {

// Whether the request's Host names one of `names` (port left aside, case
// ignored, an IPv6 address with or without its brackets). An empty list,
// or a request without Host (HTTP/1.0 allows it), passes.
bool is_served_host(const http::request_header<>& head, const std::vector<std::string>& names);

}  // namespace lanteva::server
