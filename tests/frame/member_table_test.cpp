/*
 * Checks the tables through which a setup component is driven by name. The interface lists say
 * which properties and methods exist, get_property, set_property and call_member reach them
 * without regard to case, and the registry ties method names to their code and page addresses to
 * methods and access. The tests go from the lists to the properties, then to calls and routes, and
 * also check that these parts agree with each other.
 */
#include "frame/member_table.h"
#include "frame/registry.h"
#include "platform/host/key_compare.h"
#include "support/page_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace lanteva {
namespace {

// Names are compared with same_key, as the lists are, so a method that differs from a property
// only in case still counts as a clash.
bool in_properties(std::string_view name) {
  for (std::string_view property : property_names()) {
    if (host::same_key(property, name)) return true;
  }
  return false;
}

TEST(InterfaceLists, HoldEachNameOnceInInterfaceOrder) {
  const auto properties = property_names();
  // The total together with a few fixed positions catches a name that was added, dropped or moved,
  // since that shifts the ones after it.
  EXPECT_EQ(properties.size(), 111u);
  EXPECT_EQ(properties.front(), "ItemName");
  EXPECT_EQ(properties[7], "Conni");
  EXPECT_EQ(properties[66], "webname");
  EXPECT_EQ(properties[99], "isEdit");
  EXPECT_EQ(properties.back(), "rss");
  // Each pair is compared once, by key and not by exact text, because two names differing only in
  // case would be the same member to a caller.
  for (std::size_t a = 0; a < properties.size(); ++a) {
    for (std::size_t b = a + 1; b < properties.size(); ++b) {
      EXPECT_FALSE(host::same_key(properties[a], properties[b])) << properties[a];
    }
  }

  const auto methods = method_entries();
  EXPECT_EQ(methods.size(), 132u);
  EXPECT_EQ(methods.front().name, "my_index");
  EXPECT_EQ(methods[8].name, "about");
  EXPECT_EQ(methods[65].name, "admin_city");
  EXPECT_EQ(methods.back().name, "addproduct");
  for (std::size_t a = 0; a < methods.size(); ++a) {
    SCOPED_TRACE(std::string(methods[a].name));
    // call_member takes property names as well as method names, so a name in both lists would be
    // ambiguous.
    EXPECT_FALSE(in_properties(methods[a].name));
    if (methods[a].name == "Value") continue;  // its write and its read
    for (std::size_t b = a + 1; b < methods.size(); ++b) {
      EXPECT_FALSE(host::same_key(methods[a].name, methods[b].name));
    }
  }
}

TEST(InterfaceLists, MarkThePropertyProcedures) {
  // The order inside a vector counts: Value is listed with its write before its read.
  const std::map<std::string_view, std::vector<MemberKind>> procedures = {
      {"MaxSize", {MemberKind::property_write}},
      {"AllowExt", {MemberKind::property_write}},
      {"Name", {MemberKind::property_write}},
      {"PictureEx", {MemberKind::property_read}},
      {"AllFileName", {MemberKind::property_read}},
      {"Value", {MemberKind::property_write, MemberKind::property_read}},
  };
  std::map<std::string_view, std::vector<MemberKind>> found;
  for (const InterfaceMethod& entry : method_entries()) {
    if (entry.kind != MemberKind::method) found[entry.name].push_back(entry.kind);
  }
  // Comparing whole maps also fails on a property procedure that is marked but not expected here.
  EXPECT_EQ(found, procedures);
}

// One distinct value per property, of the kind the property holds.
Variant distinct_value(std::string_view name) {
  // The map holds makers, not objects, so each call gives a new object. That keeps conn, rs and
  // rss apart although all three hold a record set.
  const std::map<std::string_view, std::function<std::shared_ptr<Object>()>> objects = {
      {"ScriptingContext", [] { return std::make_shared<host::ScriptingContext>(); }},
      {"Application", [] { return host::make_memory_application(); }},
      {"Request", [] { return std::make_shared<host::Request>(); }},
      {"Response", [] { return std::make_shared<host::Response>(); }},
      {"Server", [] { return std::make_shared<host::ServerUtility>("/tmp", "/"); }},
      {"Session", [] { return std::make_shared<host::SessionState>("s"); }},
      {"conn", [] { return std::make_shared<db::RecordSet>(); }},
      {"rs", [] { return std::make_shared<db::RecordSet>(); }},
      {"rss", [] { return std::make_shared<db::RecordSet>(); }},
  };
  if (auto object = objects.find(name); object != objects.end()) return Variant(object->second());
  // ItemID holds a number and refuses text that is none, so its own name could not serve as its
  // value.
  if (name == "ItemID") return Variant(std::int16_t{42});
  return Variant(std::string(name));
}

TEST(Properties, EachNameReachesItsOwnMember) {
  setup component;
  std::map<std::string_view, Variant> written;
  // All values are written before any is read back. If two names led to one member, the later
  // write would replace the earlier value and the second loop would notice.
  for (std::string_view name : property_names()) {
    written[name] = distinct_value(name);
    set_property(component, name, written[name]);
  }
  for (std::string_view name : property_names()) {
    EXPECT_EQ(get_property(component, name), written[name]) << name;
  }
  // Reading a few members directly catches a name that is wired to the wrong member in the same
  // way for both writing and reading.
  EXPECT_EQ(component.webname, Variant("webname"));
  EXPECT_EQ(component.Action, "Action");
  EXPECT_EQ(component.ItemID, 42);
}

TEST(Properties, NamesIgnoreCase) {
  setup component;
  set_property(component, "WEBNAME", "北京家教");
  EXPECT_EQ(component.webname, Variant("北京家教"));
  EXPECT_EQ(get_property(component, "webName"), Variant("北京家教"));
  // One letter short is not enough: a name has to match in full.
  EXPECT_THROW(get_property(component, "webnam"), VbError);
  EXPECT_THROW(set_property(component, "nosuch", 1), VbError);
}

TEST(Properties, TextAndNumberMembersConvertWhatTheyAreGiven) {
  setup component;
  // A text member has no Null, so Null arrives as an empty string, and a number arrives as its
  // digits.
  set_property(component, "isEdit", Variant::null());
  EXPECT_EQ(component.isEdit, "");
  set_property(component, "Action", std::int32_t{12});
  EXPECT_EQ(component.Action, "12");

  set_property(component, "ItemID", "12.5");
  EXPECT_EQ(component.ItemID, 12);  // halves go to even
  set_property(component, "ItemID", 13.5);
  EXPECT_EQ(component.ItemID, 14);
  EXPECT_THROW(set_property(component, "ItemID", "abc"), VbError);
  // 40000 is above 32767, the largest 16-bit value, so it is refused and not wrapped round.
  EXPECT_THROW(set_property(component, "ItemID", std::int32_t{40000}), VbError);
  // The refused writes leave the earlier value in place.
  EXPECT_EQ(component.ItemID, 14);
}

TEST(Properties, ObjectMembersTakeOnlyAnObjectOfTheirKind) {
  setup component;
  auto request = std::make_shared<host::Request>();
  // A Variant carries an object by its base type, so set_property has to find out the actual kind
  // before it can store it.
  set_property(component, "Request", Variant(std::static_pointer_cast<Object>(request)));
  EXPECT_EQ(component.Request, request);

  EXPECT_THROW(set_property(component, "Request", "text"), VbError);
  EXPECT_THROW(set_property(component, "Request", Variant()), VbError);
  const Variant response(std::static_pointer_cast<Object>(std::make_shared<host::Response>()));
  // A response is an object too, but of the wrong kind, and is refused just as text is.
  EXPECT_THROW(set_property(component, "Request", response), VbError);
  EXPECT_EQ(component.Request, request);

  // An object reference that points to nothing clears the member, whereas the empty Variant above
  // is not an object at all and is refused.
  set_property(component, "Request", Variant(std::shared_ptr<Object>()));
  EXPECT_EQ(component.Request, nullptr);
}

TEST(CallMember, CallsABuiltMethodByNameWithoutRegardToCase) {
  setup component;
  // The fifth argument is a host name. The result joins the connection string built from the first
  // four and the host's first label, here "abc", with a bar between them.
  Arguments arguments = {"s", "u", "p", "d", "abc.example.com"};
  EXPECT_EQ(call_member(component, "LANINIT", arguments),
            Variant("driver={SQL Server};server=s;uid=u;pwd=p;database=d|abc"));

  component.webname = "站名";
  // Called without arguments, a property name reads the property.
  Arguments none;
  EXPECT_EQ(call_member(component, "webname", none), Variant("站名"));
}

TEST(CallMember, SaysWhatIsWrongWithACall) {
  setup component;
  // Gives the text of the error, or "no error" when the call succeeds. Only VbError is caught, so
  // an exception of another type still fails the test.
  const auto message_of = [&](std::string_view name, Arguments arguments,
                              const Registry& registry = component_registry()) -> std::string {
    try {
      call_member(component, name, arguments, registry);
    } catch (const VbError& error) {
      return error.what();
    }
    return "no error";
  };

  EXPECT_EQ(message_of("nosuch", {}), "setup has no member nosuch");
  EXPECT_EQ(message_of("lanInit", {"one"}), "Wrong number of arguments: lanInit takes 5 arguments, not 1");
  EXPECT_NE(message_of("webname", {"one"}), "no error");
  // With an empty registry the name is known to the interface but has no code behind it, which is
  // reported differently from a name the interface lacks.
  EXPECT_EQ(message_of("about", {}, Registry{}), "about is not built yet");
}

TEST(ComponentRegistry, EveryRouteCallsBuiltInterfaceMethods) {
  const Registry& registry = component_registry();
  for (const InterfaceMethod& entry : method_entries()) {
    EXPECT_NE(registry.find_method(entry.name), nullptr) << entry.name;
  }
  // Without this check an empty route table would let the loop below pass without testing
  // anything.
  ASSERT_FALSE(registry.routes().empty());
  for (const Route& route : registry.routes()) {
    SCOPED_TRACE(route.address);
    EXPECT_FALSE(route.methods.empty());
    for (const std::string& method : route.methods) {
      EXPECT_NE(registry.find_method(method), nullptr) << method;
      // The registry finding a method does not show that the interface lists it, so that is looked
      // up separately.
      bool in_interface = false;
      for (const InterfaceMethod& entry : method_entries()) {
        in_interface = in_interface || host::same_key(entry.name, method);
      }
      EXPECT_TRUE(in_interface) << method;
    }
  }

  const Route* front_door = registry.find_route("/MY_INDEX.asp");
  // An ASSERT and not an EXPECT, because the next lines read through the pointer.
  ASSERT_NE(front_door, nullptr);
  EXPECT_EQ(front_door->methods, std::vector<std::string>{"my_index"});
  EXPECT_EQ(front_door->access, Access::public_page);
  // A route names its member, not its address.
  const Route* cities = registry.find_route("/vemo/admin_denglu/admin_ctiy.asp");
  ASSERT_NE(cities, nullptr);
  EXPECT_EQ(cities->methods, std::vector<std::string>{"admin_city"});
}

TEST(ComponentRegistry, RefusesDuplicatesAndRoutesItCannotServe) {
  Registry registry;
  // A page can only be registered for a method already present, so "about" has to come first.
  registry.add_method("about", [](setup&, Arguments&) { return Variant(); });
  EXPECT_THROW(registry.add_method("ABOUT", [](setup&, Arguments&) { return Variant(); }), std::logic_error);
  registry.page("/a.asp", "about");
  EXPECT_THROW(registry.page("/A.ASP", "about"), std::logic_error);
  // This address lacks the leading slash.
  EXPECT_THROW(registry.page("a.asp", "about"), std::logic_error);
  EXPECT_THROW(registry.page("/b.asp", "abuot"), std::logic_error);  // no such method registered
  // A page can also be given a member pointer, but this registry holds only "about", so xiaoban is
  // refused as well.
  EXPECT_THROW(registry.page("/c.asp", &setup::xiaoban), std::logic_error);
}

TEST(ComponentRegistry, PageAccessFollowsItsFolder) {
  // The folder decides, without regard to case. It has to be a complete folder name followed by a
  // slash: "/vemo/admin_denglu" alone and "/vemo/fzdlx/" are public, though they begin like the
  // protected ones.
  for (auto [address, access] : {std::pair{"/vemo/admin_denglu/zcls.asp", Access::staff},
                                 std::pair{"/VEMO/Admin_Denglu/x.asp", Access::staff},
                                 std::pair{"/vemo/fzdl/shdl.asp", Access::agent},
                                 std::pair{"/vemo/admin_denglu", Access::public_page},
                                 std::pair{"/vemo/fzdlx/a.asp", Access::public_page},
                                 std::pair{"/my_index.asp", Access::public_page}}) {
    EXPECT_EQ(access_of_address(address), access) << address;
  }
}

TEST(CallMember, RunsThePageHooksByName) {
  setup component;
  const auto context = test_support::make_test_context("sqlite:unused.db");
  Arguments start = {Variant(std::static_pointer_cast<Object>(context))};
  call_member(component, "OnStartPage", start);
  EXPECT_EQ(component.Request, context->request);

  Arguments none;
  // OnEndPage lets go of what OnStartPage took from the context, so the component keeps no request
  // after the page.
  call_member(component, "OnEndPage", none);
  EXPECT_EQ(component.Request, nullptr);

  Arguments not_a_context = {"text"};
  EXPECT_THROW(call_member(component, "OnStartPage", not_a_context), VbError);
}

}  // namespace
}  // namespace lanteva
