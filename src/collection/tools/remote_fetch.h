// Remote pages as text and probes of addresses, over the platform's HTTP
// client; failures come back as the empty text or false.
#pragma once

#include "platform/http_client/http_client.h"

#include <string>
#include <string_view>

namespace lanteva::collection {

// The body decoded with the charset the answer names, else with `charset`
// (the item's), else GBK. Empty when the fetch fails or the final status
// is above 300 (300 itself is decoded).
std::string get_remote_data(std::string_view url, std::string_view charset, const http_client::FetchPolicy& policy);

// A HEAD request whose final status is below 300.
bool check_http(std::string_view url, const http_client::FetchPolicy& policy);

}  // namespace lanteva::collection
