/*
 * Runs component methods by name within the life of one page: a fresh setup is started on the
 * context, call_member makes the calls, and a guard ends the page. run_page runs a list of methods
 * and reports how the page ended, while call_on_page runs one and hands back its value. Both take
 * host::PageEnd as a normal finish.
 */
#include "frame/page_runner.h"

#include "frame/member_table.h"
#include "frame/setup.h"
#include "platform/host/server_utility.h"

namespace lanteva {

namespace {

// The page's end on every path, exceptions included.
class PageEndGuard {
 public:
  PageEndGuard(setup& component, host::Application* application)
      : component_(component), application_(application) {}
  PageEndGuard(const PageEndGuard&) = delete;
  PageEndGuard& operator=(const PageEndGuard&) = delete;
  // The lock goes last, so OnEndPage still runs under a Lock the page left held.
  ~PageEndGuard() {
    component_.OnEndPage();
    if (application_ != nullptr) application_->release_page_lock();
  }

 private:
  setup& component_;
  host::Application* application_;
};

// Said under a page whose remote fetches were stopped by its deadline, so
// that a short or empty result is not taken for what the remote site holds.
constexpr std::string_view fetch_deadline_notice =
    "<p><font color=\"#FF0000\">本页读取远程网页的时间已用完，其余的读取已停止。</font></p>\r\n";

}  // namespace

PageOutcome run_page(const std::shared_ptr<host::ScriptingContext>& context,
                     const std::vector<std::string>& methods, const Registry& registry) {
  http_client::FetchPolicy* fetching = context->server ? &context->server->fetch_policy : nullptr;
  // Replaced on each run, so a policy used before does not bring its old deadline along.
  if (fetching != nullptr) fetching->deadline = std::make_shared<http_client::FetchDeadline>(fetching->page_deadline);
  setup component;
  component.OnStartPage(context);
  // Declared after the component, so it is destroyed first and OnEndPage gets a live object. If
  // OnStartPage throws, no guard exists yet and OnEndPage is not called.
  PageEndGuard end_page(component, context->application.get());

  PageOutcome outcome;
  try {
    for (const std::string& name : methods) {
      Arguments none;
      call_member(component, name, none, registry);
    }
  } catch (const host::PageEnd&) {
    outcome.ended_early = true;
    outcome.ended_by_redirect = !context->response->redirect_address().empty();
  }
  // Placed after the try block so that a page stopped by Response.End gets the notice too.
  if (fetching != nullptr && fetching->deadline_reached() && !outcome.ended_by_redirect) {
    context->response->Write(fetch_deadline_notice);
  }
  return outcome;
}

Variant call_on_page(const std::shared_ptr<host::ScriptingContext>& context, std::string_view member,
                     Arguments& arguments, const Registry& registry) {
  setup component;
  component.OnStartPage(context);
  PageEndGuard end_page(component, context->application.get());
  try {
    return call_member(component, member, arguments, registry);
  } catch (const host::PageEnd&) {
    return Variant();
  }
}

}  // namespace lanteva
