// One list of what the component offers: its members by name (for the
// host, `lanteva call` and tests) and the site addresses of its pages.
// Each subsystem adds its own in its register_*.cpp.
#pragma once

#include "frame/setup.h"
#include "platform/variant.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lanteva {

using Arguments = std::vector<Variant>;  // by reference: a method may change them
using MethodBody = std::function<Variant(setup&, Arguments&)>;

// Who may reach a page.
enum class Access { public_page, staff, agent };

struct Route {
  std::string address;               // e.g. "/vemo/admin_denglu/sysweb.asp" (case ignored)
  std::vector<std::string> methods;  // called in order on one instance
  Access access;
};

class Registry {
 public:
  void method(std::string name, MethodBody body);
  void route(std::string address, std::vector<std::string> methods, Access access);

  // nullptr when the name is not built (or not a member at all).
  const MethodBody* find_method(std::string_view name) const;
  const Route* find_route(std::string_view address) const;
  const std::vector<Route>& routes() const { return routes_; }

 private:
  std::vector<std::pair<std::string, MethodBody>> methods_;
  std::vector<Route> routes_;
};

// A method body's first step: the language's error for a call with the
// wrong number of arguments, naming the method and what it takes.
void expect_arguments(const Arguments& arguments, std::size_t count, std::string_view method);

// The registry with every subsystem's members and routes.
const Registry& component_registry();

// Each subsystem's contribution, called once by component_registry().
void register_frame(Registry& registry);
void register_services(Registry& registry);
void register_settings(Registry& registry);
void register_dictionaries(Registry& registry);

}  // namespace lanteva
