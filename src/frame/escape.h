// Escaping for string literals of the page's scripts. Text and attribute
// values go through frame::Html (frame/html.h), the one HTML escaper.
#pragma once

#include <string>
#include <string_view>

namespace lanteva::frame {

// For a single- or double-quoted script string: backslash escapes for the
// backslash, both quotes and the line terminators (CR, LF, U+2028, U+2029),
// and < > & as \x3C \x3E \x26, so the text can neither end the string nor
// close the script element, in a <script> block or an event attribute.
std::string js_string_escape(std::string_view text);

// The smaller form for a string inside a <script> block whose ordinary
// characters must stay as written: only the backslash, both quotes, the
// line terminators and "<" (the start of any "</script>") are escaped.
std::string script_block_string_escape(std::string_view text);

}  // namespace lanteva::frame
