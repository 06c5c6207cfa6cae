#include "frame/page.h"

#include "platform/host/application.h"

namespace lanteva::frame {

Page open_page(setup& component) {
  component.Conni = component.Application->get("connstr");
  return Page{db::Database::open(text_of(component.Conni)), *component.Request, *component.Response,
              *component.Session, *component.Application, *component.Server};
}

}  // namespace lanteva::frame
