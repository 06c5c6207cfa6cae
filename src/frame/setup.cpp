#include "frame/setup.h"

namespace lanteva {

// Only the collection defaults; the host objects arrive with OnStartPage.
setup::setup()
    : blnPassedTest(false),
      PictureExist(false),
      MaxFileSize_(std::int16_t{0}),  // no limit
      AllowFileExt_("gif|jpg|jpge|png|bmp|swf|fla|psd") {}

void setup::OnStartPage(const std::shared_ptr<host::ScriptingContext>& context) {
  ScriptingContext = context;
  Application = context->application;
  Request = context->request;
  Response = context->response;
  Server = context->server;
  Session = context->session;
}

// The host objects must not outlive the page; every other member is left
// as the page made it.
void setup::OnEndPage() {
  ScriptingContext.reset();
  Application.reset();
  Request.reset();
  Response.reset();
  Server.reset();
  Session.reset();
}

}  // namespace lanteva
