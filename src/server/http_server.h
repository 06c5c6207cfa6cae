// The HTTP/1.1 transport: connections and their I/O on one Asio context a
// thread, a thread a core; what needs no page is answered there, every
// other request handed to a pool of page workers, so that idle keep-alive
// connections never hold a page thread and a waiting page no I/O thread.
#pragma once

#include "platform/host/response.h"
#include "server/configuration.h"
#include "server/http_exchange.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lanteva::server {

struct TransportOptions {
  ListenAddress listen;
  unsigned workers = 4;
  std::size_t max_header_bytes = 8 * 1024;
  std::size_t max_body_bytes = 16 * 1024 * 1024;
  // How long a connection may take to send a whole request, and how long
  // an idle keep-alive connection stays open.
  std::chrono::milliseconds request_timeout = std::chrono::seconds(30);
  // Connections open at once; past it a new one is closed at once. Kept
  // below the process's descriptor limit, so that accept never runs dry.
  std::size_t max_connections = 10'000;
  // Of those, the most one peer address may hold; 0: a quarter of the limit.
  std::size_t max_connections_per_address = 0;
  // Host names answered; another Host gets 421. Empty: any.
  std::vector<std::string> server_names = {};
};

// Runs on a worker thread; a page that flushes writes through the sink and
// answers StreamedReply.
using RequestHandler = std::function<Reply(const HttpRequest&, const Peer&, host::ResponseSink&)>;
// Runs on the connection's I/O thread first: a reply that needs no page
// goes out from there, without the hop to a worker and back.
using QuickHandler = std::function<std::optional<Reply>(const HttpRequest&, const Peer&)>;

class HttpServer {
 public:
  HttpServer(RequestHandler handler, TransportOptions options, QuickHandler quick = {});
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds, starts the threads and accepts; returns the bound port (useful
  // with port 0). Throws std::runtime_error when the address cannot be bound.
  unsigned short start();
  // The connection limit in force: the setting, or less when the process
  // may open fewer descriptors.
  std::size_t connection_limit() const;
  // Stops accepting, closes every connection and waits for running pages.
  void stop();

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace lanteva::server
