/*
 * Measures the length first, then walks the characters and refuses at the first one above U+FFFF
 * or without a code page 936 code.
 */
#include "settings/password_rules.h"

#include "platform/gbk.h"
#include "platform/vb_text.h"

namespace lanteva::settings {

std::optional<std::string> password_refusal(std::string_view password, std::size_t shortest) {
  if (Len(password) < shortest) return "密码至少要 " + std::to_string(shortest) + " 个字符！";
  for (char32_t c : to_u32(password)) {
    if (c > 0xFFFF || !cp936_code(c)) return std::string("密码中有网站无法保存的字符，请只用字母、数字、符号和常用汉字！");
  }
  return std::nullopt;
}

}  // namespace lanteva::settings
