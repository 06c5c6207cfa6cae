// Dates in the fixed form HTTP requires ("Sun, 06 Nov 1994 08:49:37 GMT"):
// a response's Date, a file's Last-Modified and a client's If-Modified-Since.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace lanteva::server {

// The current second, formatted once per second on each thread that asks.
const std::string& http_date_now();
std::string http_date(std::time_t second);
// Nothing for a text that is not in that form; a date of another form is
// then ignored, as a client's invalid date must be.
std::optional<std::time_t> parse_http_date(std::string_view text);

}  // namespace lanteva::server
