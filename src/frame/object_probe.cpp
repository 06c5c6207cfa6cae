// IsObjInstalled: whether the server can create an object of a class, asked
// before a page touches picture files.
#include "frame/setup.h"

#include <exception>

namespace lanteva {

namespace {
constexpr std::string_view not_supported_alert = "<script>alert('服务器不支持！');</script>";
}

// The probe never fails: a class the server cannot create is told to the
// visitor by the alert, where the call stands, and to the caller by false.
bool setup::IsObjInstalled(Variant& strClassString) {
  try {
    Server->CreateObject(text_of(strClassString));  // released at once: only its creation counts
    return true;
  } catch (const std::exception&) {
    Response->Write(not_supported_alert);
    return false;
  }
}

}  // namespace lanteva
