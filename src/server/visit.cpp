/*
 * Carries one request from its raw form to the reply. The constructor fills the scripting context
 * and looks up the session, the page then works through that context, and finish() turns the
 * collected response into a plain or streamed reply. A session begun on the way stays pending
 * until a change makes the store create it, so both the pending object and the context's session
 * have to be consulted to know what is stored.
 */
#include "server/visit.h"

#include "platform/gbk.h"
#include "server/access_gate.h"
#include "server/compression.h"
#include "server/forwarded_tls.h"
#include "server/header_parameters.h"
#include "frame/page_runner.h"
#include "server/request_builder.h"
#include "server/session_cookie.h"

namespace lanteva::server {

namespace {

// A Location value that is one header line of printable ASCII: the address
// in GBK, every other byte percent-encoded.
std::string location_value(std::string_view address) {
  // For example, a character whose GBK bytes are D6 D0 becomes "%D6%D0". Spaces, line breaks and
  // other control bytes are encoded too, while "%" passes unchanged, so an address already encoded
  // is not encoded twice.
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char byte : encode_gbk(address)) {
    if (byte > 0x20 && byte < 0x7f) {
      out += static_cast<char>(byte);
    } else {
      out += '%';
      out += digits[byte >> 4];
      out += digits[byte & 0x0f];
    }
  }
  return out;
}

}  // namespace

Visit::Visit(const SiteServices& services, const HttpRequest& request, const RequestTarget& target, const Peer& peer,
             host::ResponseSink& sink)
    : services_(services),
      context_(std::make_shared<host::ScriptingContext>()),
      over_tls_(came_over_tls(request, peer, services.trusted_proxies)),
      takes_gzip_(takes_gzip(request)) {
  context_->application = services.application;
  context_->request = build_request(request, target, client_peer(request, peer, services.trusted_proxies),
                                    {services.max_request_keys, over_tls_});
  // The response keeps the sink's address, so the sink must live as long as the response may
  // write.
  context_->response = std::make_shared<host::Response>(&sink, host::KeptText::none);
  if (is_back_office_path(target.path)) {
    // Back-office pages show private data and act on plain links: no cache
    // keeps them, no other site frames them.
    context_->response->add_header("Cache-Control", "no-store");
    context_->response->add_header("X-Frame-Options", "SAMEORIGIN");
  }
  context_->server = std::make_shared<host::ServerUtility>(services.site_root, target.path);
  context_->server->fetch_policy = services.fetch_policy;
  context_->server->run_folder = services.run_folder;
  // An unknown id leaves the session null, just as a missing cookie does; session() then begins
  // one on demand.
  std::string id = text_of(context_->request->cookies.get(session_cookie_name));
  if (!id.empty()) context_->session = services.sessions->find(id);
}

// The order matters: the context must hold the pending session before `about` runs, as that page
// may use it, and watching starts afterwards so that the start-up values alone do not count as a
// change. The callback captures this, so the visit must stay in place while the pending session
// can call it.
host::SessionState& Visit::session() {
  if (!context_->session) {
    // Once the reply's head has gone, the visitor could not get the cookie.
    pending_ = std::make_shared<host::PendingSession>(
        [this] { return context_->response->flushed() ? nullptr : store_new_session(); });
    context_->session = pending_;
    run_start_up();
    pending_->watch_changes();
  }
  return *context_->session;
}

std::shared_ptr<host::SessionState> Visit::store_new_session() {
  auto stored = services_.sessions->create();
  context_->response->add_header("Set-Cookie", session_cookie(stored->id(), over_tls_));
  return stored;
}

std::shared_ptr<host::SessionState> Visit::stored_session() const {
  return pending_ ? pending_->kept() : context_->session;
}

void Visit::start_new_session() {
  // The old session is erased before pending_ is reset, because stored_session() needs pending_ to
  // find one that was begun and kept during this visit.
  if (auto stored = stored_session()) services_.sessions->erase(stored->id());
  pending_.reset();
  context_->session = store_new_session();
  run_start_up();
}

void Visit::run_start_up() {
  if (services_.registry.find_method("about") != nullptr) run_page(context_, {"about"}, services_.registry);
}

void Visit::end_session() {
  // This marks the session; finish() does the erasing, so the page can go on using it until then.
  if (context_->session) context_->session->Abandon();
}

std::shared_ptr<db::Database> Visit::database() const {
  return db::Database::open(text_of(context_->application->get("connstr")));
}

Reply Visit::finish() {
  auto& response = *context_->response;
  const auto stored = stored_session();
  // A pending session that was never kept has no stored counterpart, so there is nothing to erase
  // and no cookie to expire.
  if (stored && context_->session->abandoned()) {
    services_.sessions->erase(stored->id());
    if (!response.flushed()) response.add_header("Set-Cookie", expired_session_cookie(over_tls_));
  }
  // The rest goes out with the stream's end, in one send.
  if (response.flushed()) return StreamedReply{response.take_encoded_body()};

  TextReply reply(static_cast<http::status>(response.status()), 11);
  // insert() adds a field where set() would replace it, so several Set-Cookie headers all survive.
  for (const auto& [name, value] : response.headers()) reply.insert(header_safe(name), header_safe(value));
  if (!response.redirect_address().empty()) {
    reply.set(http::field::location, location_value(response.redirect_address()));
  } else {
    reply.set(http::field::content_type, header_safe(response.content_type));
    reply.body() = response.take_encoded_body();
    compress_for(takes_gzip_, reply);
  }
  // Has to follow compression, since it derives the length header from the final body.
  reply.prepare_payload();
  return reply;
}

}  // namespace lanteva::server
