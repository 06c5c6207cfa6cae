// Scans over UTF-8 text that look at a character only where ASCII ends: a
// page's text is mostly ASCII markup, tested here eight bytes at a time.
#pragma once

#include <cstddef>
#include <string_view>

namespace lanteva {

// Where the run of ASCII bytes that starts at byte pos ends (s.size() at most).
std::size_t ascii_run_end(std::string_view s, std::size_t pos);

// Every character a valid sequence: no overlong form, surrogate, code
// beyond U+10FFFF or sequence cut short.
bool is_valid_utf8(std::string_view s);

}  // namespace lanteva
