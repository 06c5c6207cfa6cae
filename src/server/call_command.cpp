/*
 * Runs one member outside the web server: it builds by hand the context a request would bring,
 * calls the member and prints the response body, then the returned value if its text is not empty.
 * A redirect is told on standard error, which keeps it out of the output a script reads.
 */
#include "frame/page_runner.h"
#include "platform/host/scripting_context.h"
#include "server/commands.h"
#include "server/start_up.h"

#include <iostream>

namespace lanteva::server {

int call_command(Configuration c, const std::string& member, const std::vector<std::string>& arguments) {
  resolve_defaults(c);
  auto context = std::make_shared<host::ScriptingContext>();
  context->application = start_application(c);
  context->request = std::make_shared<host::Request>();
  context->response = std::make_shared<host::Response>();
  context->server = std::make_shared<host::ServerUtility>(c.site, "/");
  context->server->fetch_policy.allow_private_addresses = c.fetch_private_addresses;
  // A memory store of its own whatever --session-store says, so the call starts with a new
  // session.
  context->session = host::make_memory_session_store(std::chrono::minutes(c.session_timeout_minutes))->create();

  Arguments values(arguments.begin(), arguments.end());
  const Variant result = call_on_page(context, member, values);

  std::cout << context->response->body();
  if (!context->response->redirect_address().empty()) {
    std::cerr << "call: the response is a redirect to " << context->response->redirect_address() << "\n";
  }
  std::string text = text_of(result);
  if (!text.empty()) std::cout << text << "\n";
  return 0;
}

}  // namespace lanteva::server
