/*
 * Opens the database named by the application's connection string and bundles it with the
 * component's host objects, which a Page refers to without owning.
 */
#include "frame/page.h"

#include "platform/host/application.h"

namespace lanteva::frame {

Page open_page(setup& component) {
  return Page{open_database(component), *component.Request, *component.Response, *component.Session,
              *component.Application, *component.Server};
}

std::shared_ptr<db::Database> open_database(setup& component) {
  component.Conni = component.Application->get("connstr");
  return db::Database::open(text_of(component.Conni));
}

}  // namespace lanteva::frame
