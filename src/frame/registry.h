// One list of what the component offers: its members by name (for the
// host, `lanteva call` and tests) and the site addresses of its pages.
// Every member of the interface is registered from the interface's list
// (frame/register_interface.cpp); each subsystem adds its pages, one line
// each, naming the page's member:
//
//   r.page("/vemo/admin_denglu/zcls.asp", &setup::zcls, {"教员资料", MenuGroup::members});
//
// The argument count comes from the member's type; a page's access comes
// from its folder, and a title puts it in its folder's menu under its group.
#pragma once

#include "frame/setup.h"
#include "platform/variant.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace lanteva {

using Arguments = std::vector<Variant>;  // by reference: a method may change them
using MethodBody = std::function<Variant(setup&, Arguments&)>;

// Who may reach a page.
enum class Access { public_page, staff, agent };

// The access of a site address: "/vemo/admin_denglu/" staff, "/vemo/fzdl/"
// agent, anything else public. Case is ignored, as the host ignores it.
Access access_of_address(std::string_view address);

// The menu's headings, in the menu's order; a page in the menu names one.
enum class MenuGroup { none, settings, dictionaries, members, activities, agents, shop, collection };

// How a page shows in the back office's menu: no title, not in the menu.
struct MenuEntry {
  std::string title{};
  MenuGroup group = MenuGroup::none;
  bool administrators_only = false;  // shown to level "1" only
  // The menu link's query keys, for a page that needs one to show its list.
  std::vector<std::pair<std::string, std::string>> keys{};
};

struct Route {
  std::string address;               // e.g. "/vemo/admin_denglu/sysweb.asp" (case ignored)
  std::vector<std::string> methods;  // called in order on one instance
  Access access;
  MenuEntry menu{};
};

// The language's error for a call with the wrong number of arguments,
// naming the method and what it takes.
void expect_arguments(const Arguments& arguments, std::size_t count, std::string_view method);

namespace registry_detail {

template <class Parameter>
decltype(auto) argument_as(Variant& argument) {
  using Plain = std::remove_cvref_t<Parameter>;
  if constexpr (std::is_same_v<Plain, Variant>) {
    return (argument);
  } else {
    // A host object handed over by name (OnStartPage's context).
    auto object = argument.object_as<typename Plain::element_type>();
    if (!object) throw VbError("Type mismatch: an object of another kind was given");
    return object;
  }
}

template <class Result>
Variant result_of(Result&& result) {
  return Variant(std::forward<Result>(result));
}

template <class Method>
struct MemberShape;

template <class Result, class... Parameters>
struct MemberShape<Result (setup::*)(Parameters...)> {
  static constexpr std::size_t arity = sizeof...(Parameters);

  template <auto member, std::size_t... index>
  static Variant call(setup& component, Arguments& arguments, std::index_sequence<index...>) {
    if constexpr (std::is_void_v<Result>) {
      (component.*member)(argument_as<Parameters>(arguments[index])...);
      return Variant();
    } else {
      return result_of((component.*member)(argument_as<Parameters>(arguments[index])...));
    }
  }
};

}  // namespace registry_detail

class Registry {
 public:
  // A member of setup, called by name with as many arguments as it takes.
  template <auto member>
  void method(std::string name) {
    using Shape = registry_detail::MemberShape<decltype(member)>;
    add_method(name, [name](setup& component, Arguments& arguments) {
      expect_arguments(arguments, Shape::arity, name);
      return Shape::template call<member>(component, arguments, std::make_index_sequence<Shape::arity>{});
    });
  }

  // A property procedure pair: with one argument it writes, with none it
  // reads. Either may be nullptr for a write-only or read-only property.
  template <auto writer, auto reader>
  void property(std::string name) {
    add_method(name, [name](setup& component, Arguments& arguments) -> Variant {
      if constexpr (writer != nullptr) {
        if (arguments.size() == 1) {
          (component.*writer)(arguments[0]);
          return Variant();
        }
      }
      if constexpr (reader != nullptr) {
        if (arguments.empty()) return (component.*reader)();
      }
      throw VbError("Wrong number of arguments or invalid property assignment: " + name);
    });
  }

  // A member whose body is not a plain member of setup (tests, scripts).
  void add_method(std::string name, MethodBody body);

  // A page at a site address, served by a method of the interface that
  // takes no arguments and returns nothing; its name comes from the
  // interface's list, so the route cannot drift from the member.
  template <class Member>
    requires std::is_member_function_pointer_v<Member>
  void page(std::string address, Member member, MenuEntry menu = {}) {
    static_assert(std::is_same_v<Member, void (setup::*)()>,
                  "a route serves a page: a method of setup that takes no arguments and returns nothing");
    page(std::move(address), std::string(interface_page_name(member)), std::move(menu));
  }

  // A page served by methods registered by name before it (bodies of
  // add_method); they run in order on one instance.
  void page(std::string address, std::vector<std::string> methods, MenuEntry menu = {});
  void page(std::string address, std::string method, MenuEntry menu = {}) {
    page(std::move(address), std::vector{std::move(method)}, std::move(menu));
  }

  // nullptr when the name is not built (or not a member at all).
  const MethodBody* find_method(std::string_view name) const;
  const Route* find_route(std::string_view address) const;
  const std::vector<Route>& routes() const { return routes_; }

 private:
  // The interface's name of a page member; throws std::logic_error for a
  // method of setup that is not in the interface's list.
  static std::string_view interface_page_name(void (setup::*member)());

  std::vector<std::pair<std::string, MethodBody>> methods_;
  std::vector<Route> routes_;
};

// The registry with every subsystem's members and routes (src/subsystems.cpp).
const Registry& component_registry();

}  // namespace lanteva
