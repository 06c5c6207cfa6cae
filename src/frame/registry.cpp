#include "frame/registry.h"

#include "platform/host/key_compare.h"

#include <algorithm>
#include <stdexcept>

namespace lanteva {

// A name or address given twice would leave one of the two unreachable, so
// it is refused at start-up rather than found by a visitor.
void Registry::method(std::string name, MethodBody body) {
  if (find_method(name) != nullptr) {
    throw std::logic_error("the method " + name + " is registered twice; remove one of the registrations");
  }
  methods_.emplace_back(std::move(name), std::move(body));
}

void Registry::route(std::string address, std::vector<std::string> methods, Access access) {
  if (find_route(address) != nullptr) {
    throw std::logic_error("the page address " + address + " is registered twice; remove one of the routes");
  }
  routes_.push_back(Route{std::move(address), std::move(methods), access});
}

const MethodBody* Registry::find_method(std::string_view name) const {
  auto found = std::find_if(methods_.begin(), methods_.end(),
                            [&](const auto& entry) { return host::same_key(entry.first, name); });
  return found == methods_.end() ? nullptr : &found->second;
}

const Route* Registry::find_route(std::string_view address) const {
  auto found = std::find_if(routes_.begin(), routes_.end(),
                            [&](const Route& route) { return host::same_key(route.address, address); });
  return found == routes_.end() ? nullptr : &*found;
}

void expect_arguments(const Arguments& arguments, std::size_t count, std::string_view method) {
  if (arguments.size() == count) return;
  throw VbError("Wrong number of arguments: " + std::string(method) + " takes " + std::to_string(count) +
                (count == 1 ? " argument" : " arguments") + ", not " + std::to_string(arguments.size()));
}

const Registry& component_registry() {
  // Built once, on first use; C++ lets only one thread run the initialiser.
  static const Registry registry = [] {
    Registry built;
    register_frame(built);
    register_services(built);
    register_settings(built);
    register_dictionaries(built);
    return built;
  }();
  return registry;
}

}  // namespace lanteva
