// The language's text functions on UTF-8 text. Lengths and positions count
// characters as UTF-16 units (a character outside the BMP counts two), never
// bytes; positions are 1-based as in the language, and a position of 0
// raises VbError as it does there. UTF-8 cannot hold half of a character
// outside the BMP, so a cut through one leaves that character out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lanteva {

std::string Trim(std::string_view s);   // removes U+0020 only, both ends
std::string LTrim(std::string_view s);
std::string RTrim(std::string_view s);
std::size_t Len(std::string_view s);
std::string Left(std::string_view s, std::size_t n);
std::string Right(std::string_view s, std::size_t n);
std::string Mid(std::string_view s, std::size_t start);                 // to the end
std::string Mid(std::string_view s, std::size_t start, std::size_t n);
// 0 when not found; start is 1-based. An empty needle gives start.
std::size_t InStr(std::string_view haystack, std::string_view needle, std::size_t start = 1);
std::size_t InStrRev(std::string_view haystack, std::string_view needle);
// Non-overlapping, left to right, no rescan of inserted text.
std::string Replace(std::string_view s, std::string_view find, std::string_view with);
// The same with ASCII letters matched in any case (the language's text compare).
std::string ReplaceText(std::string_view s, std::string_view find, std::string_view with);
// Split("") gives no pieces; otherwise n+1 pieces for n separators.
std::vector<std::string> Split(std::string_view s, std::string_view separator);
std::string LCase(std::string_view s);  // ASCII letters only
std::string UCase(std::string_view s);

// UTF-8 helpers shared by the text layer.
// One character read at byte pos (pos < s.size()): its code and byte length.
// A byte that starts no valid sequence reads as U+FFFD of length 1.
struct Utf8Char {
  char32_t code;
  std::size_t length;
};
Utf8Char utf8_char_at(std::string_view s, std::size_t pos);
std::u32string to_u32(std::string_view utf8);  // bad bytes become U+FFFD
std::string to_utf8(std::u32string_view text);
std::string to_utf8(char32_t c);

}  // namespace lanteva
