// GGG and ChkNum: how the pages read request values and turn them into
// whole numbers.
#include "frame/request_helpers.h"

#include "frame/setup.h"
#include "platform/vb_text.h"

namespace lanteva {

namespace frame {

Variant ggg(const host::Request& request, std::string_view key) {
  Variant result;
  if (std::string form_value = Trim(text_of(request.Form(key))); !form_value.empty()) {
    result = Variant(std::move(form_value));
  }
  if (std::string query_value = Trim(text_of(request.QueryString(key))); !query_value.empty()) {
    result = Variant(std::move(query_value));
  }
  return result;
}

// A number outside the 32-bit range is 0 as well.
std::int32_t chk_num(const Variant& value) {
  if (!IsNumeric(value)) return 0;
  return TryCLng(value).value_or(0);
}

}  // namespace frame

Variant setup::GGG(const Variant& Str) { return frame::ggg(*Request, text_of(Str)); }

std::int32_t setup::ChkNum(Variant CHECK_ID) { return frame::chk_num(CHECK_ID); }

}  // namespace lanteva
