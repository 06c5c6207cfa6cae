// gzip for large replies of the kinds that compress (text, pages, scripts,
// stylesheets, SVG), to the clients that take it. Pictures and fonts are
// compressed already; a small reply gains less than the work costs.
#pragma once

#include "server/http_exchange.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace lanteva::server {

constexpr std::size_t smallest_compressed_reply = 2 * 1024;

// Whether the bytes of this type shrink when compressed.
bool compressible_type(std::string_view content_type);
// Whether a request takes a gzip body: HTTP/1.1 (as nginx, none for 1.0
// and its caches) and an Accept-Encoding naming gzip, or "*", with q > 0.
bool takes_gzip(const HttpRequest& request);
// The bytes as one gzip stream; level as zlib's (1 fastest, 9 smallest).
std::string gzip(std::string_view bytes, int level);

// A whole reply made for a request: one worth compressing says Vary, and
// goes out gzip-encoded when the request takes it. Before prepare_payload.
void compress_for(bool request_takes_gzip, TextReply& reply);

}  // namespace lanteva::server
