// Page tests in-process: one request built from plain values, run through
// the same page runner the server uses, and what the visitor would get.
//
//   PageRequest request;
//   request.query = {{"action", "edit"}};
//   auto out = run_page_for_test(connection_string(), "sysweb", request, session);
//   EXPECT_EQ(out.redirect, "/vemo.asp");
//
// PageTest runs each case on SQLite and, when LANTEVA_TEST_PG is set,
// PostgreSQL, each time on a fresh database with every table created.
#pragma once

#include "platform/host/scripting_context.h"
#include "support/test_databases.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace lanteva::test_support {

using TextPairs = std::vector<std::pair<std::string, std::string>>;

// What the browser sends, as UTF-8 text. A key given twice reads as its
// values joined by ", ", as the host does.
struct PageRequest {
  // "" means the address of the page's route (or "/" when it has none).
  std::string address;
  std::string server_name = "www.example.com";
  TextPairs query;
  TextPairs form;  // a form makes it a POST
  TextPairs cookies;
  // On top of the usual ones (SERVER_NAME, HTTP_HOST, REQUEST_METHOD,
  // SCRIPT_NAME, QUERY_STRING, REMOTE_ADDR ...), replacing them by key.
  TextPairs server_variables;
  // "" means a site folder shared by the test run, removed at its end.
  std::filesystem::path site_root;
  // Lets the page fetch from loopback, where the tests' fixture sites are.
  bool fetch_private_addresses = false;
  // The time the page may spend fetching in all.
  std::chrono::milliseconds fetch_deadline = std::chrono::seconds(60);
};

struct PageResult {
  std::string body;      // UTF-8, as written (a redirect leaves it empty)
  int status = 200;
  std::string redirect;  // the 302's address, "" when none
  bool ended_early = false;
  std::shared_ptr<host::Response> response;  // headers, content type
  std::shared_ptr<host::SessionState> session;
  std::shared_ptr<host::Application> application;
};

std::shared_ptr<host::SessionState> make_test_session();
// An application in memory whose "connstr" is the given connection string.
std::shared_ptr<host::Application> make_test_application(const std::string& connection_string);

// The context of one request, for calling a component's methods directly.
// A null session or application is made fresh.
std::shared_ptr<host::ScriptingContext> make_test_context(
    const std::string& connection_string, const PageRequest& request = {},
    std::shared_ptr<host::SessionState> session = nullptr,
    std::shared_ptr<host::Application> application = nullptr);

// Runs the methods in order on one fresh component, as one request. Pass
// the same session (and application) to later calls to continue the visit.
// A given application gets its "connstr" set to connection_string too.
PageResult run_page_for_test(const std::string& connection_string, const std::vector<std::string>& methods,
                             const PageRequest& request = {},
                             std::shared_ptr<host::SessionState> session = nullptr,
                             std::shared_ptr<host::Application> application = nullptr);
PageResult run_page_for_test(const std::string& connection_string, const char* method,
                             const PageRequest& request = {},
                             std::shared_ptr<host::SessionState> session = nullptr,
                             std::shared_ptr<host::Application> application = nullptr);

// A page test on both engines:
//   class SyswebTest : public PageTest {};
//   TEST_P(SyswebTest, ...) { db().execute(...); auto out = run_page("sysweb"); }
//   LANTEVA_ON_BOTH_ENGINES(SyswebTest);
class PageTest : public MigratedEngineTest {
 protected:
  PageResult run_page(const char* method, const PageRequest& request = {},
                      std::shared_ptr<host::SessionState> session = nullptr) const {
    return run_page_for_test(connection_string(), method, request, std::move(session));
  }
  PageResult run_page(const std::vector<std::string>& methods, const PageRequest& request = {},
                      std::shared_ptr<host::SessionState> session = nullptr) const {
    return run_page_for_test(connection_string(), methods, request, std::move(session));
  }
};

}  // namespace lanteva::test_support
