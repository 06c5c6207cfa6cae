// Checks on a request head before its body is read. A proxy in front of us
// may frame a request differently from us when the head is ambiguous (an
// unknown transfer coding, two Host lines), which lets a body pass as a
// request of its own; such heads are refused rather than guessed at.
#pragma once

#include "server/http_exchange.h"

#include <optional>
#include <string_view>

namespace lanteva::server {

// The refusal to send (and close after), or nothing when the head is fine:
// 405 for a method other than GET, HEAD and POST; 400 for a Host line
// repeated, or missing from an HTTP/1.1 request, a Transfer-Encoding whose last coding is not
// "chunked" (or that names it twice), or one together with Content-Length;
// 501 for a Transfer-Encoding of other codings before its "chunked".
std::optional<TextReply> refusal_of_head(const http::request_header<>& head);

// Bytes of chunked framing that hold a line feed without its carriage
// return: the line can never end, so waiting for more would only wait.
bool has_bare_line_feed(std::string_view framing);

}  // namespace lanteva::server
