// DelPic and upfilepic as members of the interface, for callers by name.
// The pages themselves call members::remove_pictures with the operation
// their own request asks for.
#include "frame/html.h"
#include "frame/page.h"
#include "frame/setup.h"
#include "members/member_pictures.h"
#include "platform/db/database.h"

namespace lanteva {

void setup::DelPic(Variant& id) {
  frame::Page page = frame::open_page(*this);
  const std::string deid = text_of(GGG(Variant("deid")));
  const std::string lpic = text_of(GGG(Variant("lpic")));
  const std::int32_t member = CLng(id);  // not a whole number: the host reports the error

  Variant file_system("Scripting.FileSystemObject");
  if (!IsObjInstalled(file_system)) {
    frame::Html(page.response).raw("<script>alert('服务器不支持！');</script>");
    return;
  }
  members::remove_pictures(*page.database, page.server, member, members::removal_asked(deid, lpic));
  fso = Variant();
}

void setup::upfilepic(Variant& dirr, Variant& id) {
  const std::optional<double> kind = TryCDbl(dirr);
  const int form_kind = kind && (*kind == 1 || *kind == 2) ? static_cast<int>(*kind) : 0;
  Response->Write(members::upload_form(form_kind, text_of(id), text_of(Request->ServerVariables("URL"))));
}

}  // namespace lanteva
