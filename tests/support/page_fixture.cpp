/*
 * Turns a PageRequest into the objects a page runs against, runs the page and gathers what it
 * left. run_page_for_test settles the address from the route table, make_test_context builds the
 * application, request, response, server utility and session around it, and the page runner then
 * works on that context. The result shares the context's session and application, so a test can
 * hand them to its next call and carry on the visit. Requests without a site root of their own
 * share one temporary folder per process.
 */
#include "support/page_fixture.h"

#include "frame/page_runner.h"
#include "frame/registry.h"
#include "platform/gbk.h"
#include "platform/host/key_compare.h"
#include "server/request_builder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <optional>
#include <stdexcept>
#include <system_error>

namespace lanteva::test_support {

namespace {

// One site folder for every page test of the process, gone when it exits.
class SharedSiteFolder {
 public:
  // The process id in the name keeps test processes running side by side out of each other's
  // folder.
  SharedSiteFolder()
      : path_(std::filesystem::temp_directory_path() / ("lanteva_site_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path_);
  }
  ~SharedSiteFolder() {
    // The error code overload is used because an exception must not leave a destructor; a folder
    // that cannot be removed is simply left.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Created on first use and destroyed at normal process exit, so the returned reference holds for
// the whole test run.
const std::filesystem::path& shared_site_folder() {
  static const SharedSiteFolder folder;
  return folder.path();
}

// The first route that lists the method wins; a method with no route gets "/".
std::string route_address_of(const std::string& method) {
  for (const Route& route : component_registry().routes()) {
    for (const std::string& routed : route.methods) {
      if (host::same_key(routed, method)) return route.address;
    }
  }
  return "/";
}

// Serves the query and the form body alike. Pairs keep their order and repeated keys stay
// separate, so {a,1}, {a,2} becomes "a=1&a=2" and the joining of values is left to the host.
std::string query_string_of(const TextPairs& query) {
  std::string text;
  for (const auto& [key, value] : query) {
    if (!text.empty()) text += '&';
    text += host::ServerUtility::URLEncode(key) + "=" + host::ServerUtility::URLEncode(value);
  }
  return text;
}

std::string cookie_header_of(const TextPairs& cookies) {
  std::string header;
  for (const auto& [name, value] : cookies) {
    if (!header.empty()) header += "; ";
    header += host::ServerUtility::URLEncode(name) + "=" + host::ServerUtility::URLEncode(value);
  }
  return header;
}

// The bytes a browser on a GBK page would send, read by the host's own
// request builder, so a page test sees the request the server builds.
std::shared_ptr<host::Request> make_request(const PageRequest& request, const std::string& address) {
  namespace http = boost::beast::http;
  server::HttpRequest sent;
  const std::string query = query_string_of(request.query);
  const std::string target = address + (query.empty() ? "" : "?" + query);
  // The form alone decides the verb: a request with both a form and a query is a POST that still
  // carries its query in the target.
  sent.method(request.form.empty() ? http::verb::get : http::verb::post);
  sent.target(target);
  sent.set(http::field::host, request.server_name);
  if (!request.cookies.empty()) sent.set(http::field::cookie, cookie_header_of(request.cookies));
  if (!request.form.empty()) {
    sent.set(http::field::content_type, "application/x-www-form-urlencoded");
    sent.body() = query_string_of(request.form);
    // Sets Content-Length from the body, so it has to follow the assignment of the body.
    sent.prepare_payload();
  }
  const std::optional<server::RequestTarget> split = server::split_target(target);
  if (!split) throw std::invalid_argument("a page test's address must be an absolute path: " + address);

  auto built = server::build_request(sent, *split, server::Peer{"127.0.0.1", 50000, "127.0.0.1", 80});
  // Applied after the request is built, so a test's value replaces the one the builder derived.
  for (const auto& [key, value] : request.server_variables) built->server_variables().set(key, value);
  return built;
}

}  // namespace

// The counter gives each session of the process its own id, starting at "test-session-1", even
// when threads create them at once.
std::shared_ptr<host::SessionState> make_test_session() {
  static std::atomic<int> counter{0};
  return std::make_shared<host::SessionState>("test-session-" + std::to_string(++counter));
}

std::shared_ptr<host::Application> make_test_application(const std::string& connection_string) {
  auto application = host::make_memory_application();
  application->set("connstr", connection_string);
  return application;
}

std::shared_ptr<host::ScriptingContext> make_test_context(const std::string& connection_string,
                                                          const PageRequest& request,
                                                          std::shared_ptr<host::SessionState> session,
                                                          std::shared_ptr<host::Application> application) {
  // No route is looked up here: a direct caller that leaves the address empty gets "/".
  const std::string address = request.address.empty() ? "/" : request.address;
  if (application) {
    // Changes the caller's own application object, so an application reused with another database
    // follows the new connection string.
    application->set("connstr", connection_string);
  } else {
    application = make_test_application(connection_string);
  }

  auto context = std::make_shared<host::ScriptingContext>();
  context->application = std::move(application);
  context->request = make_request(request, address);
  context->response = std::make_shared<host::Response>();
  // The address goes to the server utility as well as to the request, so both work from the same
  // page path.
  context->server = std::make_shared<host::ServerUtility>(
      request.site_root.empty() ? shared_site_folder() : request.site_root, address);
  context->server->fetch_policy.allow_private_addresses = request.fetch_private_addresses;
  context->server->fetch_policy.page_deadline = request.fetch_deadline;
  context->session = session ? std::move(session) : make_test_session();
  return context;
}

PageResult run_page_for_test(const std::string& connection_string, const std::vector<std::string>& methods,
                             const PageRequest& request, std::shared_ptr<host::SessionState> session,
                             std::shared_ptr<host::Application> application) {
  PageRequest routed = request;
  // Only the first method chooses the address, and an address given by the test is kept. This must
  // happen before the context is built, which would turn an empty address into "/".
  if (routed.address.empty() && !methods.empty()) routed.address = route_address_of(methods.front());
  auto context = make_test_context(connection_string, routed, std::move(session), std::move(application));

  const PageOutcome outcome = run_page(context, methods);
  PageResult result;
  result.body = context->response->body();
  // The reply is encoded as it is written; its bytes must be the text's.
  if (context->response->encoded_body() != encode_gbk(result.body)) {
    // Marks the test as failed without stopping it, so the result is still returned and the test's
    // own checks still run.
    ADD_FAILURE() << "the GBK bytes of the page differ from its text encoded whole";
  }
  result.status = context->response->status();
  result.redirect = context->response->redirect_address();
  result.ended_early = outcome.ended_early;
  result.response = context->response;
  result.session = context->session;
  result.application = context->application;
  return result;
}

PageResult run_page_for_test(const std::string& connection_string, const char* method,
                             const PageRequest& request, std::shared_ptr<host::SessionState> session,
                             std::shared_ptr<host::Application> application) {
  return run_page_for_test(connection_string, std::vector<std::string>{method}, request, std::move(session),
                           std::move(application));
}

}  // namespace lanteva::test_support
