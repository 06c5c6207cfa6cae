// One page request on a fresh component, as the host serves it: the hooks
// around the page's methods, called by name in order.
#pragma once

#include "frame/registry.h"
#include "platform/host/scripting_context.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lanteva {

struct PageOutcome {
  bool ended_early = false;        // Response.End or Response.Redirect stopped the page
  bool ended_by_redirect = false;  // it was a Redirect: the response is a 302
};

// Creates a setup, calls OnStartPage(context), then each method with no
// arguments, and OnEndPage however the page ends. The end of a page by
// Response.End or Redirect is a normal end; any other exception passes to
// the caller (the host answers with its error page). A Lock on the
// application that the page left held is given up. Methods are found in
// `registry` (the host's tests pass their own).
PageOutcome run_page(const std::shared_ptr<host::ScriptingContext>& context,
                     const std::vector<std::string>& methods,
                     const Registry& registry = component_registry());

// The same life around one member called with arguments (`lanteva call`);
// its result, Empty when the page ended early.
Variant call_on_page(const std::shared_ptr<host::ScriptingContext>& context, std::string_view member,
                     Arguments& arguments, const Registry& registry = component_registry());

}  // namespace lanteva
