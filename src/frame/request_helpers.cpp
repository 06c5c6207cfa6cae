// GGG and ChkNum: how the pages read request values and turn them into
// whole numbers.
#include "frame/setup.h"
#include "platform/vb_text.h"

namespace lanteva {

// A non-blank query-string value wins over the form's; spaces alone count
// as absent, so the result is Empty rather than "".
Variant setup::GGG(const Variant& Str) {
  const std::string key = text_of(Str);
  Variant result;
  if (std::string form_value = Trim(text_of(Request->Form(key))); !form_value.empty()) {
    result = Variant(std::move(form_value));
  }
  if (std::string query_value = Trim(text_of(Request->QueryString(key))); !query_value.empty()) {
    result = Variant(std::move(query_value));
  }
  return result;
}

// Anything that does not convert, a number outside the 32-bit range
// included, reads as 0.
std::int32_t setup::ChkNum(Variant CHECK_ID) {
  if (!IsNumeric(CHECK_ID)) return 0;
  return TryCLng(CHECK_ID).value_or(0);
}

}  // namespace lanteva
