#include "frame/registry.h"

namespace lanteva {

void register_frame(Registry& registry) {
  // The host calls the hooks around every page; by name they serve scripts
  // and tests that drive a component themselves.
  registry.method("OnStartPage", [](setup& component, Arguments& arguments) {
    expect_arguments(arguments, 1, "OnStartPage");
    auto context = arguments[0].object_as<host::ScriptingContext>();
    if (!context) throw VbError("Type mismatch: OnStartPage takes the page's scripting context");
    component.OnStartPage(context);
    return Variant();
  });
  registry.method("OnEndPage", [](setup& component, Arguments& arguments) {
    expect_arguments(arguments, 0, "OnEndPage");
    component.OnEndPage();
    return Variant();
  });
  registry.method("about", [](setup& component, Arguments& arguments) {
    expect_arguments(arguments, 0, "about");
    component.about();
    return Variant();
  });
  registry.method("lanInit", [](setup& component, Arguments& arguments) {
    expect_arguments(arguments, 5, "lanInit");
    return component.lanInit(arguments[0], arguments[1], arguments[2], arguments[3], arguments[4]);
  });
  registry.method("dlurl", [](setup& component, Arguments& arguments) {
    expect_arguments(arguments, 1, "dlurl");
    component.dlurl(arguments[0]);
    return Variant();
  });
  registry.method("my_index", [](setup& component, Arguments& arguments) {
    expect_arguments(arguments, 0, "my_index");
    component.my_index();
    return Variant();
  });

  registry.route("/my_index.asp", {"my_index"}, Access::public_page);
}

}  // namespace lanteva
