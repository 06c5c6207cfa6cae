// The host's Request from the bytes a browser sent: query string, form
// (url-encoded or multipart) and cookies decoded from GBK, and the server
// variables the pages read.
#pragma once

#include "platform/host/request.h"
#include "server/http_exchange.h"
#include "server/request_target.h"

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace lanteva::server {

struct BuildOptions {
  // Query and form keys together, counted as sent (a repeated key counts
  // each time); a request with more is refused before any is decoded.
  std::size_t max_keys = 1000;
  // The client reached us over TLS: the server variable HTTPS is "on".
  bool over_tls = false;
};

// The request has more keys than BuildOptions::max_keys allows.
class TooManyKeys : public std::runtime_error {
 public:
  TooManyKeys(std::size_t keys, std::size_t limit)
      : std::runtime_error("the request holds " + std::to_string(keys) + " query and form keys, more than the " +
                           std::to_string(limit) + " allowed"),
        keys(keys),
        limit(limit) {}
  std::size_t keys;
  std::size_t limit;
};

std::shared_ptr<host::Request> build_request(const HttpRequest& request, const RequestTarget& target, const Peer& peer,
                                             const BuildOptions& options = {});

// "a=1&b=%C9%CF": each key and value percent-decoded as GBK, "+" a blank.
void parse_url_encoded(std::string_view text, host::ValueCollection& into);
// The Cookie header: "a=1; b=2".
void parse_cookie_header(std::string_view header, host::ValueCollection& into);
// The Host header's name without the port ("[::1]:80" gives "::1").
std::string host_name_of(std::string_view host_header);

}  // namespace lanteva::server
