// The collection's value checks: request values, stored settings and cut
// texts turned into the truth values, numbers and cleaned texts it uses.
#include "collection/tools/value_checks.h"

#include "frame/setup.h"
#include "platform/vb_text.h"

#include <string>
#include <string_view>

namespace lanteva {

namespace {

std::string without(std::string text, std::string_view character) {
  return Replace(text, character, "");
}

}  // namespace

namespace collection {

// Cut titles, authors and sources lose what would break a stored row, a
// script string or a LIKE pattern. Character 255 of the site's code page
// (GBK) is the one that decodes to U+F8F5.
std::string check_nostr(std::string_view cut) {
  std::string text = Trim(cut);
  if (text.empty()) return text;
  for (std::string_view character :
       {std::string_view("\0", 1), std::string_view("\t"), std::string_view("\n"), std::string_view("\r"),
        std::string_view("\""), std::string_view("'"), std::string_view("\xEF\xA3\xB5")}) {
    text = without(std::move(text), character);
  }
  return Trim(Replace(text, "%", "\xEF\xBC\x85"));  // U+FF05
}

}  // namespace collection

Variant setup::ChkBoolean(Variant& Values) {
  if (Values.type() == Variant::Type::Boolean) return Values;
  if (IsNumeric(Values)) return Variant(CDbl(Values) != 0);
  if (Values.is_string()) {
    const std::string lower = LCase(Values.as_string());
    if (lower == "true") return Variant(true);
    if (lower == "false") return Variant(false);
  }
  return Variant(false);
}

// The same reading as ChkNum: a numeric text that overflows 32 bits is 0.
Variant setup::ChkNumeric(Variant& CHECK_ID) { return Variant(ChkNum(CHECK_ID)); }

Variant setup::CheckNull(Variant& Str) { return Variant(!Str.is_null() && !is_blank(Str)); }

Variant setup::CheckStr(Variant& Str) {
  if (Str.is_null()) return Variant("");
  return Variant(Replace(without(text_of(Str), std::string_view("\0", 1)), "'", "''"));
}

Variant setup::CheckNostr(Variant& Str) { return Variant(collection::check_nostr(text_of(Str))); }

Variant setup::CheckNullStr(Variant& Str) {
  if (Str.is_null() || is_blank(Str)) return Variant("");
  std::string text = text_of(Str);
  if (LCase(text) == "http://") return Variant("");
  for (std::string_view part : {"\r\n", "\t", "'", "\""}) text = without(std::move(text), part);
  return Variant(Trim(text));
}

}  // namespace lanteva
