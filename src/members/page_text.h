// Values of the database or the request as they stand in the member pages'
// markup: through the page writer, escaped.
#pragma once

#include "frame/html.h"
#include "platform/variant.h"

#include <string>
#include <string_view>

namespace lanteva::members {

inline std::string as_text(const Variant& value) { return frame::Html().text(value).str(); }
inline std::string as_text(std::string_view value) { return frame::Html().text(value).str(); }
inline std::string as_text(const std::string& value) { return as_text(std::string_view(value)); }
inline std::string as_text(const char* value) { return as_text(std::string_view(value)); }

}  // namespace lanteva::members
