/*
 * Runs the two commands that take a Configuration: one migrates the database and returns, the
 * other migrates it and then serves until SIGINT or SIGTERM. Serving builds each layer on the one
 * before: folders, signal mask, database, application, site, and last the HTTP server, whose
 * callbacks forward to the site. The calling thread then waits for a signal while requests are
 * answered elsewhere.
 */
#include "frame/registry.h"
#include "platform/host/session.h"
#include "server/access_log.h"
#include "server/commands.h"
#include "server/http_server.h"
#include "server/site.h"
#include "server/start_up.h"

#include <csignal>
#include <filesystem>

namespace lanteva::server {

int serve_command(Configuration c) {
  resolve_defaults(c);
  auto listen = parse_listen_address(c.listen);
  std::filesystem::create_directories(c.data);
  std::filesystem::create_directories(c.site);

  // Blocked before any thread starts, so that every thread inherits the
  // mask and only sigwait below receives them.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  migrate_database(c.db);  // the shared stores live in the host's tables
  auto application = start_application(c);
  if (!c.run_folder.empty()) std::filesystem::create_directories(c.run_folder);

  SiteServices services{component_registry(),
                        application,
                        start_session_store(c),
                        c.site,
                        http_client::FetchPolicy{.allow_private_addresses = c.fetch_private_addresses,
                                                 .page_deadline = std::chrono::seconds(c.fetch_deadline_seconds),
                                                 .deadline = nullptr},
                        c.max_request_keys,
                        c.trusted_proxies,
                        c.run_folder};
  services.max_upload_bytes = c.max_upload_bytes;
  // The roots are searched in this order, so a file present in both folders comes from c.site.
  Site site(std::move(services), {c.site, c.assets});
  TransportOptions transport{listen, c.workers, c.max_header_bytes, c.max_body_bytes,
                             std::chrono::seconds(c.request_timeout_seconds), c.max_connections,
                             c.max_connections_per_address, c.server_names};
  // Both callbacks hold the site by reference, so it is declared first and outlives the server.
  // The first callback runs pages; the second gives the replies that need no page, or nothing to
  // pass the request on.
  HttpServer server([&site](const HttpRequest& request, const Peer& peer, host::ResponseSink& sink) {
    return site.handle(request, peer, sink);
  }, transport, [&site](const HttpRequest& request, const Peer& peer) { return site.answer_without_page(request, peer); });
  // The log line names the port start() returns, not the one asked for.
  auto port = server.start();
  log_line("lanteva serving http://" + listen.host + ":" + std::to_string(port) + "/ (site " + c.site.string() +
           ", assets " + c.assets.string() + ", " + std::to_string(c.workers) + " workers, sessions in " +
           c.session_store + ")");

  int received = 0;
  // A signal that arrived during start-up stayed pending because of the mask, and is taken here at
  // once.
  sigwait(&stop_signals, &received);
  log_line(std::string("stopping on ") + (received == SIGINT ? "SIGINT" : "SIGTERM"));
  // The log is flushed after the stop, so that lines written while stopping are included.
  server.stop();
  flush_log();
  return 0;
}

int migrate_command(Configuration c) {
  resolve_defaults(c);
  std::filesystem::create_directories(c.data);
  migrate_database(c.db);
  return 0;
}

}  // namespace lanteva::server
