// The host's Request from the bytes a browser sent: query string, form
// (url-encoded or multipart) and cookies decoded from GBK, and the server
// variables the pages read.
#pragma once

#include "platform/host/request.h"
#include "server/http_exchange.h"
#include "server/request_target.h"

#include <memory>
#include <string_view>

namespace lanteva::server {

std::shared_ptr<host::Request> build_request(const HttpRequest& request, const RequestTarget& target, const Peer& peer);

// "a=1&b=%C9%CF": each key and value percent-decoded as GBK, "+" a blank.
void parse_url_encoded(std::string_view text, host::ValueCollection& into);
// The Cookie header: "a=1; b=2".
void parse_cookie_header(std::string_view header, host::ValueCollection& into);
// The Host header's name without the port ("[::1]:80" gives "::1").
std::string host_name_of(std::string_view host_header);

}  // namespace lanteva::server
