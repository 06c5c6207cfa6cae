// The site's password digest: RFC 1321 MD5 over message words built from
// each character's code page 936 code. ASCII text gives the published MD5 of
// its bytes; text with Chinese characters gives the digest every stored
// password was made with, which only this word-building rule reproduces.
#pragma once

#include <string>
#include <string_view>

namespace lanteva::frame {

// 32 lower-case hexadecimal digits of the digest of UTF-8 text.
std::string md5_digest(std::string_view text);

}  // namespace lanteva::frame
