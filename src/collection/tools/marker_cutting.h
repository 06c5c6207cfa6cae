// Cutting fetched page text between a start code and an end code: the
// codes are literal texts, a block holds at least one character and never a
// line feed, and results come back as text joined by "|||" where there can
// be several.
#pragma once

#include <string>
#include <string_view>

namespace lanteva::collection {

// The code as a pattern that matches it literally.
std::string escape_code(std::string_view code);

// Every distinct block's inner text (blocks compared caselessly, the first
// kept), joined by "|||"; each exact start and end code is taken out of the
// joined text.
std::string find_match(std::string_view text, std::string_view start, std::string_view end);
// The text between the first start code and the end code after it, letter
// case respected.
std::string cut_fixed(std::string_view text, std::string_view start, std::string_view end);
// The first block with both codes, blanks trimmed.
std::string cut_fixate(std::string_view text, std::string_view start, std::string_view end);
// The text without CR LF pairs and without every block (caseless).
std::string check_match(std::string_view text, std::string_view start, std::string_view end);
// Blocks between a blank plus the start pattern and the end pattern plus a
// blank, joined by "$Array$"; "$False$" when there are none. The patterns
// are used as they stand.
std::string get_array(std::string_view text, std::string_view start_pattern, std::string_view end_pattern,
                      bool keep_start, bool keep_end);

std::string replace_trim(std::string_view text);    // drops backspace, tab, LF, CR
std::string replaced_trim(std::string_view text);   // ...and HTML comments
std::string check_html(std::string_view text);      // drops every tag

}  // namespace lanteva::collection
