// One request's host objects as a page sees them: the decoded request, a
// buffered response that can stream through the connection, the server
// utility, the site-wide values and the visitor's session, found by its
// cookie or begun (which runs `about` before the page). A begun session is
// stored, and its cookie sent, only once a page changes it.
#pragma once

#include "frame/registry.h"
#include "platform/db/database.h"
#include "platform/host/pending_session.h"
#include "platform/host/scripting_context.h"
#include "server/http_exchange.h"
#include "server/request_target.h"
#include "server/sign_in_throttle.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace lanteva::server {

struct SiteServices {
  const Registry& registry;
  std::shared_ptr<host::Application> application;
  std::shared_ptr<host::SessionStore> sessions;
  std::filesystem::path site_root;
  http_client::FetchPolicy fetch_policy;
  std::size_t max_request_keys = 1000;
  // Balancers whose X-Forwarded-Proto is believed (peer addresses).
  std::vector<std::string> trusted_proxies = {};
  // The collection run's folder; empty: beside the collection page.
  std::filesystem::path run_folder = {};
  std::shared_ptr<SignInThrottle> sign_in_throttle = std::make_shared<SignInThrottle>();
  // Largest picture the upload receivers store.
  std::size_t max_upload_bytes = 1024 * 1024;
};

class Visit {
 public:
  // Finds the visitor's session; starts none yet. Throws TooManyKeys for a
  // request over the key limit.
  Visit(const SiteServices& services, const HttpRequest& request, const RequestTarget& target, const Peer& peer,
        host::ResponseSink& sink);

  const std::shared_ptr<host::ScriptingContext>& context() const { return context_; }
  host::Request& request() const { return *context_->request; }
  host::Response& response() const { return *context_->response; }
  host::SessionState& session();  // begins one when the visitor has none
  // The session the visitor's cookie names, or nullptr; starts none.
  const host::SessionState* existing_session() const { return context_->session.get(); }
  SignInThrottle& sign_in_throttle() const { return *services_.sign_in_throttle; }

  // A fresh session, stored at once, in place of the current one, which
  // goes with all its values: a sign-in must not keep an id someone else
  // may have planted.
  void start_new_session();
  // The visitor's session ends with this request.
  void end_session();

  // The database of the application value "connstr".
  std::shared_ptr<db::Database> database() const;

  // After the page: drops an abandoned session and gives what to send.
  Reply finish();

 private:
  // The session in the store, or nullptr while none is kept.
  std::shared_ptr<host::SessionState> stored_session() const;
  // What a new session begins with: `about`, when the component has it.
  void run_start_up();
  // Stores a new session and sends its cookie.
  std::shared_ptr<host::SessionState> store_new_session();

  const SiteServices& services_;
  std::shared_ptr<host::ScriptingContext> context_;
  std::shared_ptr<host::PendingSession> pending_;  // the begun session, until the visit ends
  bool over_tls_ = false;
  bool takes_gzip_ = false;
};

}  // namespace lanteva::server
