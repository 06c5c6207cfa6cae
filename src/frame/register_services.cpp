// The shared services, callable by name like every member of the component.
#include "frame/registry.h"

namespace lanteva {

void register_services(Registry& registry) {
  registry.method("MD5", [](setup& page, Arguments& args) {
    expect_arguments(args, 1, "MD5");
    return page.MD5(args[0]);
  });
  registry.method("GGG", [](setup& page, Arguments& args) {
    expect_arguments(args, 1, "GGG");
    return page.GGG(args[0]);
  });
  registry.method("html", [](setup& page, Arguments& args) {
    expect_arguments(args, 1, "html");
    return page.html(args[0]);
  });
  registry.method("ChkNum", [](setup& page, Arguments& args) {
    expect_arguments(args, 1, "ChkNum");
    return Variant(page.ChkNum(args[0]));
  });
  registry.method("IsObjInstalled", [](setup& page, Arguments& args) {
    expect_arguments(args, 1, "IsObjInstalled");
    return Variant(page.IsObjInstalled(args[0]));
  });
  registry.method("Execute", [](setup& page, Arguments& args) {
    expect_arguments(args, 1, "Execute");
    page.Execute(args[0]);
    return Variant();
  });
  registry.method("newstr", [](setup& page, Arguments& args) {
    expect_arguments(args, 3, "newstr");
    return page.newstr(args[0], args[1], args[2]);
  });
  registry.method("showpage", [](setup& page, Arguments& args) {
    expect_arguments(args, 3, "showpage");
    page.showpage(args[0], args[1], args[2]);
    return Variant();
  });
  registry.method("ShowListPage", [](setup& page, Arguments& args) {
    expect_arguments(args, 6, "ShowListPage");
    page.ShowListPage(args[0], args[1], args[2], args[3], args[4], args[5]);
    return Variant();
  });
}

}  // namespace lanteva
