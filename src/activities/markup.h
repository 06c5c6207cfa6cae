// Values of the activity tables as they go into a page: always as text,
// never as markup, since the public site writes them.
#pragma once

#include "frame/escape.h"
#include "platform/variant.h"
#include "platform/vb_text.h"

#include <string>

namespace lanteva::activities {

// The stored value, HTML-escaped; Null and Empty give "".
inline std::string text(const Variant& value) { return frame::html_escape(text_of(value)); }

// The stored value trimmed of blanks, then HTML-escaped.
inline std::string trimmed_text(const Variant& value) { return frame::html_escape(Trim(text_of(value))); }

}  // namespace lanteva::activities
