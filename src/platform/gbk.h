// The site's character set at the edges: browsers send GBK (we read the wider
// GB18030), pages go out as GBK, and the password digest takes each
// character's code page 936 code.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lanteva {

// GB18030 bytes to UTF-8; a byte sequence that is not valid becomes U+FFFD,
// except the lone byte 0x80, code page 936's euro sign.
std::string decode_gbk(std::string_view bytes);
// UTF-8 to GBK bytes; a character GBK cannot hold is written as "&#N;"
// (N its decimal code point).
std::string encode_gbk(std::string_view utf8);
// The same, appended to out; pieces of whole characters make the same
// bytes as the whole.
void append_gbk(std::string& out, std::string_view utf8);

// Text and its GBK bytes made beforehand, as a response takes them (a copy
// is made of both). ASCII text is its own GBK bytes: both views the same.
struct EncodedView {
  std::string_view utf8;
  std::string_view gbk;
};

// Text written the same on many pages (a menu, a head), with its GBK bytes
// made once.
class EncodedText {
 public:
  explicit EncodedText(std::string utf8);
  const std::string& utf8() const { return utf8_; }
  const std::string& gbk() const { return gbk_; }
  EncodedView view() const { return {utf8_, gbk_}; }

 private:
  std::string utf8_;
  std::string gbk_;
};
// The code page 936 code of one character: the byte for ASCII, the 16-bit
// code (lead byte high) for a double-byte character, nothing when GBK has no
// code for it.
std::optional<unsigned> cp936_code(char32_t c);

// Query and form text: "+" is a blank, %XX a byte; the bytes are GBK.
std::string percent_decode_gbk(std::string_view text);
// For link addresses: GBK bytes, unreserved ASCII kept, blank as "+",
// everything else %XX (upper-case hex). A character GBK lacks goes as its
// "&#N;" form, percent-encoded, as browsers send it from a GBK page.
std::string percent_encode_gbk(std::string_view utf8);
// The same without a copy where nothing changes: utf8 itself, or room
// holding its encoding.
std::string_view percent_encode_gbk(std::string_view utf8, std::string& room);

}  // namespace lanteva
