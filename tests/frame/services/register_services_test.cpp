/*
 * Calls the component's services by name through the registry instead of as C++ methods. A lookup
 * yields a callable that takes the component and an argument list. The tests check that each
 * listed name is found, that a service can change the caller's arguments, and that a wrong
 * argument count raises VbError.
 */
#include "frame/registry.h"
#include "support/page_fixture.h"

#include <gtest/gtest.h>

namespace lanteva {
namespace {

// The arguments are taken by value, so changes a service makes to them are lost when this returns.
Variant call(setup& component, const char* name, Arguments args) {
  const MethodBody* method = component_registry().find_method(name);
  if (method == nullptr) {
    // ADD_FAILURE records the missing name without stopping the test, so the remaining services
    // are still tried.
    ADD_FAILURE() << name << " is not registered";
    return Variant();
  }
  return (*method)(component, args);
}

TEST(RegisterServices, EveryServiceIsCallableByName) {
  test_support::PageRequest request;
  request.query = {{"page", " 2 "}};
  setup component;
  component.OnStartPage(test_support::make_test_context("sqlite:unused.db", request));
  // showpage, called further down, reads the current page from here.
  component.currentPage = Variant(std::int32_t{1});

  EXPECT_EQ(call(component, "MD5", {Variant("abc")}), Variant("900150983cd24fb0d6963f7d28e17f72"));
  EXPECT_EQ(call(component, "GGG", {Variant("page")}), Variant("2"));
  EXPECT_EQ(call(component, "html", {Variant("<")}), Variant("&lt;"));
  EXPECT_EQ(call(component, "ChkNum", {Variant("3.5")}), Variant(std::int32_t{4}));
  EXPECT_EQ(call(component, "IsObjInstalled", {Variant("Scripting.FileSystemObject")}), Variant(true));
  EXPECT_TRUE(call(component, "Execute", {Variant("x = 1")}).is_empty());
  EXPECT_EQ(call(component, "newstr", {Variant("abcd"), Variant(std::int32_t{2}), Variant("-")}), Variant("ab-cd"));
  call(component, "showpage", {Variant(std::int32_t{5}), Variant(std::int32_t{20}), Variant("a.asp")});
  call(component, "ShowListPage",
       {Variant(std::int32_t{1}), Variant(std::int32_t{1}), Variant(std::int32_t{5}), Variant(std::int32_t{30}),
        Variant(""), Variant("提现")});
  // Both bars share one body, so the first call is checked at its start and the second at its end.
  EXPECT_TRUE(component.Response->body().starts_with("<p align='center'>"));
  EXPECT_TRUE(component.Response->body().ends_with("ShowListPage(1,1,5,30,'','提现');</script>\r\n"));
}

TEST(RegisterServices, HtmlCleansTheCallersArgumentInPlace) {
  setup component;
  // The list needs a name here, because the cleaned text is written back into its first element.
  Arguments args = {Variant("a=b")};
  (*component_registry().find_method("html"))(component, args);
  EXPECT_EQ(args[0], Variant("a&#061;b"));
}

TEST(RegisterServices, AWrongNumberOfArgumentsIsRefused) {
  setup component;
  Arguments none;
  EXPECT_THROW((*component_registry().find_method("MD5"))(component, none), VbError);
}

}  // namespace
}  // namespace lanteva
