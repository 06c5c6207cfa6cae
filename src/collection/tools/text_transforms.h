// What an article's cut texts go through before they are stored.
#pragma once

#include <string>
#include <string_view>

namespace lanteva::collection {

// Removes the markup the item's flags name ("1|1|0|..." by position: script,
// iframe, object, applet, div, font, span, a, img, form, every tag), then
// always control characters, comments and tbody tags, and disarms "<%"
// and "%>". A missing or unreadable flag counts as set.
std::string html2ubb(std::string_view content, std::string_view flags);

// The item's replacement rules ("find|put$$$find|put") applied in order.
std::string replace_class(std::string_view text, std::string_view rules);

// A title made safe to show: quotes and angle brackets as references,
// line breaks and tabs dropped, "%" as the full-width "％".
std::string format_str(std::string_view text);

// "|" and every slice of `slice` characters of the title stripped of
// blanks and punctuation, at most 255 characters ending with "|".
std::string key_word(std::string_view title, long slice);

}  // namespace lanteva::collection
