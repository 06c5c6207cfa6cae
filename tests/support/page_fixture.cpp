#include "support/page_fixture.h"

#include "frame/page_runner.h"
#include "frame/registry.h"
#include "platform/host/key_compare.h"

#include <unistd.h>

#include <atomic>
#include <system_error>

namespace lanteva::test_support {

namespace {

// One site folder for every page test of the process, gone when it exits.
class SharedSiteFolder {
 public:
  SharedSiteFolder()
      : path_(std::filesystem::temp_directory_path() / ("lanteva_site_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path_);
  }
  ~SharedSiteFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

const std::filesystem::path& shared_site_folder() {
  static const SharedSiteFolder folder;
  return folder.path();
}

std::string route_address_of(const std::string& method) {
  for (const Route& route : component_registry().routes()) {
    for (const std::string& routed : route.methods) {
      if (host::same_key(routed, method)) return route.address;
    }
  }
  return "/";
}

std::string query_string_of(const TextPairs& query) {
  std::string text;
  for (const auto& [key, value] : query) {
    if (!text.empty()) text += '&';
    text += host::ServerUtility::URLEncode(key) + "=" + host::ServerUtility::URLEncode(value);
  }
  return text;
}

void fill(host::ValueCollection& collection, const TextPairs& pairs) {
  for (const auto& [key, value] : pairs) collection.add(key, value);
}

std::shared_ptr<host::Request> make_request(const PageRequest& request, const std::string& address) {
  auto built = std::make_shared<host::Request>();
  fill(built->query_string, request.query);
  fill(built->form, request.form);
  fill(built->cookies, request.cookies);

  auto& variables = built->server_variables;
  variables.set("SERVER_NAME", request.server_name);
  variables.set("HTTP_HOST", request.server_name);
  variables.set("SERVER_PORT", "80");
  variables.set("REQUEST_METHOD", request.form.empty() ? "GET" : "POST");
  variables.set("SCRIPT_NAME", address);
  variables.set("URL", address);
  variables.set("PATH_INFO", address);
  variables.set("QUERY_STRING", query_string_of(request.query));
  variables.set("REMOTE_ADDR", "127.0.0.1");
  for (const auto& [key, value] : request.server_variables) variables.set(key, value);
  return built;
}

}  // namespace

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
  const std::string address = request.address.empty() ? "/" : request.address;
  if (application) {
    application->set("connstr", connection_string);
  } else {
    application = make_test_application(connection_string);
  }

  auto context = std::make_shared<host::ScriptingContext>();
  context->application = std::move(application);
  context->request = make_request(request, address);
  context->response = std::make_shared<host::Response>();
  context->server = std::make_shared<host::ServerUtility>(
      request.site_root.empty() ? shared_site_folder() : request.site_root, address);
  context->session = session ? std::move(session) : make_test_session();
  return context;
}

PageResult run_page_for_test(const std::string& connection_string, const std::vector<std::string>& methods,
                             const PageRequest& request, std::shared_ptr<host::SessionState> session,
                             std::shared_ptr<host::Application> application) {
  PageRequest routed = request;
  if (routed.address.empty() && !methods.empty()) routed.address = route_address_of(methods.front());
  auto context = make_test_context(connection_string, routed, std::move(session), std::move(application));

  const PageOutcome outcome = run_page(context, methods);
  PageResult result;
  result.body = context->response->body();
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
