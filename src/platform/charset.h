// Fetched bytes to UTF-8 text by a character-set label, the way browsers
// read labels (the WHATWG encoding table): "gb2312" names GBK, "latin1"
// names windows-1252, a UTF-8 or UTF-16 byte-order mark is honoured and
// dropped. A byte sequence that is not valid becomes U+FFFD and decoding
// goes on.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lanteva {

// nullopt when the label names no character set we know.
std::optional<std::string> decode_labelled(std::string_view bytes, std::string_view label);

// The charset parameter of a Content-Type value: the last "charset=", its
// token up to ";" or a blank, quotes taken off. Empty when there is none.
std::string charset_of_content_type(std::string_view content_type);

}  // namespace lanteva
