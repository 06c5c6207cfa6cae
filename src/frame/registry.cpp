/*
 * Keeps the component's methods and page routes in two vectors and throws std::logic_error for a
 * registration it cannot accept. Methods must come first, because page looks up each name it is
 * given among those already added. A route given as a member pointer gets its name from
 * interface_page_name and then passes the same checks. Look-ups scan in registration order with
 * host::same_key, the comparison that access_of_address also uses for folders.
 */
#include "frame/registry.h"

#include "platform/host/key_compare.h"

#include <algorithm>
#include <stdexcept>

namespace lanteva {

namespace {

bool starts_with_folder(std::string_view address, std::string_view folder) {
  return address.size() > folder.size() && host::same_key(address.substr(0, folder.size()), folder);
}

using PageMember = void (setup::*)();

// The interface's list holds members of many signatures, and pointers of unrelated types cannot be
// compared. Overload resolution prefers this non-template for a void member without arguments and
// sends other shapes to the template below.
bool same_member(PageMember page, PageMember candidate) { return page == candidate; }
// A member of another shape is never the page.
template <class Other>
bool same_member(PageMember, Other) {
  return false;
}

}  // namespace

Access access_of_address(std::string_view address) {
  if (starts_with_folder(address, "/vemo/admin_denglu/")) return Access::staff;
  if (starts_with_folder(address, "/vemo/fzdl/")) return Access::agent;
  return Access::public_page;
}

// A name or address given twice would leave one of the two unreachable, so
// it is refused at start-up rather than found by a visitor.
void Registry::add_method(std::string name, MethodBody body) {
  if (find_method(name) != nullptr) {
    throw std::logic_error("the method " + name + " is registered twice; remove one of the registrations");
  }
  methods_.emplace_back(std::move(name), std::move(body));
}

// Every check runs before the push_back, so a refused route leaves the registry as it was.
void Registry::page(std::string address, std::vector<std::string> methods, MenuEntry menu) {
  if (address.empty() || address.front() != '/') {
    throw std::logic_error("the page address " + address + " must start with \"/\"");
  }
  if (find_route(address) != nullptr) {
    throw std::logic_error("the page address " + address + " is registered twice; remove one of the routes");
  }
  for (const std::string& method : methods) {
    if (find_method(method) == nullptr) {
      throw std::logic_error("the page " + address + " calls " + method +
                             ", which is not registered; register the method before its route");
    }
  }
  if (!menu.title.empty() && menu.group == MenuGroup::none) {
    throw std::logic_error("the menu entry of " + address + " names no group; give it one of MenuGroup");
  }
  // Worked out before the Route is built, since the address is moved into its first field and
  // could no longer be read afterwards.
  const Access access = access_of_address(address);
  routes_.push_back(Route{std::move(address), std::move(methods), access, std::move(menu)});
}

std::string_view Registry::interface_page_name(PageMember member) {
// Each method in the list becomes one comparison, and the name returned is a string literal, so
// the view stays valid.
#define LANTEVA_METHOD(result, name, parameters) \
  if (same_member(member, &setup::name)) return #name;
#include "frame/interface_members.inc"
  throw std::logic_error(
      "a route names a method of setup that is not in the interface's list; "
      "declare it in frame/interface_members.inc");
}

// The pointer leads into methods_, so a later add_method may reallocate the vector and leave it
// dangling.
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

}  // namespace lanteva
