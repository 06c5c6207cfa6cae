// Header values of the form "main; name=value; name="quoted value"".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lanteva::server {

// The part before the first ";", trimmed and in lower case.
std::string header_main_value(std::string_view value);
// The parameter's value (quotes removed), nothing when absent. Names are
// compared without regard to case.
std::optional<std::string> header_parameter(std::string_view value, std::string_view name);
// ASCII case-insensitive prefix and equality tests for header texts.
bool starts_with_nocase(std::string_view text, std::string_view prefix);
bool equals_nocase(std::string_view a, std::string_view b);
std::string_view trim_blanks(std::string_view text);
// A value fit for one header line: a CR or LF would start a header of its
// own, so each becomes a blank.
std::string header_safe(std::string_view value);

}  // namespace lanteva::server
