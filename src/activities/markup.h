// What the activity pages write around the values of their tables. The
// public site writes those values, so they go in as text, never as markup.
#pragma once

#include "frame/html.h"
#include "platform/variant.h"
#include "platform/vb_text.h"

#include <string>
#include <string_view>

namespace lanteva::activities {

inline constexpr std::string_view page_tail = "</body>\r\n</html>\r\n";

// The stored value trimmed of blanks, as the forms and lists show it.
inline std::string trimmed(const Variant& value) { return Trim(text_of(value)); }

// A member's record page: "ls_list.asp?id=7".
inline frame::Link record_link(const char* record, const Variant& member) {
  return {record, {{"id", text_of(member)}}};
}

// <a href="link">
inline frame::Html& open_link(frame::Html& out, const frame::Link& link) {
  return out.raw("<a href=\"").href(link).raw("\">");
}

// <a href="link">shown</a>
inline frame::Html& write_link(frame::Html& out, const frame::Link& link, std::string_view shown) {
  return open_link(out, link).text(shown).raw("</a>");
}

}  // namespace lanteva::activities
