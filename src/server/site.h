// The site behind the transport: the sign-in pages, the component's pages
// and the back office's menus behind their access gate, and the static files.
#pragma once

#include "server/back_office_home.h"
#include "server/http_exchange.h"
#include "server/static_files.h"
#include "server/upload_receivers.h"
#include "server/visit.h"

namespace lanteva::server {

class Site {
 public:
  // static_roots: searched in order for files no page answers.
  Site(SiteServices services, std::vector<std::filesystem::path> static_roots);

  // One request, on a page worker's thread.
  Reply handle(const HttpRequest& request, const Peer& peer, host::ResponseSink& sink) const;

  // The reply of a request that runs no page (a refusal, a static file, a
  // 404, the gate's redirect of a visitor without a session, the sign-in
  // form while sessions are kept in memory), or nothing: cheap enough for
  // the connection's own thread.
  std::optional<Reply> answer_without_page(const HttpRequest& request, const Peer& peer) const;

 private:
  Reply serve_page(const Route& route, const HttpRequest& request, const RequestTarget& target, const Peer& peer,
                   host::ResponseSink& sink) const;
  Reply serve_home(const HomePage& home, const HttpRequest& request, const RequestTarget& target, const Peer& peer,
                   host::ResponseSink& sink) const;
  Reply serve_upload(const UploadPage& upload, const HttpRequest& request, const RequestTarget& target,
                     const Peer& peer, host::ResponseSink& sink) const;
  // Redirects a visitor the access does not admit to the sign-in page.
  bool turned_away(Access access, Visit& visit, const HttpRequest& request) const;

  SiteServices services_;
  StaticFiles static_files_;
};

}  // namespace lanteva::server
