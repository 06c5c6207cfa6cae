/*
 * Runs the real site and HTTP server inside the test process and provides the clients that talk to
 * it. The server's constructor makes temporary site and assets folders, wires application,
 * sessions and site together, and starts listening; its destructor stops it. Visitor acts as a
 * browser, with a new connection per request and the session cookie carried from answer to answer.
 * RawConnection keeps one socket and collects every byte it receives, for tests that check framing
 * or timing.
 */
#include "server/loopback.h"

#include "platform/gbk.h"
#include "platform/host/session.h"
#include "server/session_cookie.h"

#include <poll.h>

namespace lanteva::test_support {

namespace net = boost::asio;
using tcp = net::ip::tcp;

LoopbackServer::LoopbackServer(const Registry& registry, const std::string& connection_string, LoopbackOptions options)
    : folder_("lanteva_loopback_"),
      site_root_(folder_ / "site"),
      assets_root_(folder_ / "assets") {
  std::filesystem::create_directories(site_root_);
  std::filesystem::create_directories(assets_root_);
  auto application = host::make_memory_application();
  application->set("connstr", Variant(connection_string));
  // A store passed in the options is shared with the test. Otherwise sessions live in memory with
  // 20 idle minutes measured by options.clock, so a test can let them expire without waiting.
  sessions_ = options.sessions ? options.sessions
                               : host::make_memory_session_store(std::chrono::minutes(20), options.max_sessions,
                                                                 options.clock);
  server::SiteServices services{registry, application, sessions_, site_root_, options.fetch_policy,
                                options.max_request_keys, options.trusted_proxies};
  services.max_upload_bytes = options.max_upload_bytes;
  services.sign_in_throttle = std::make_shared<server::SignInThrottle>(options.clock);
  site_ = std::make_unique<server::Site>(std::move(services), std::vector{site_root_, assets_root_});
  // Port 0 lets the system pick a free port, so tests can run side by side; start() returns the
  // one chosen.
  server::TransportOptions transport{{"127.0.0.1", 0}, options.workers, options.max_header_bytes,
                                     options.max_body_bytes, options.request_timeout, options.max_connections,
                                     options.max_connections_per_address, options.server_names};
  // Both handlers hold a plain pointer to the site. It stays valid because server_ is declared
  // after site_ and so is destroyed first.
  server_ = std::make_unique<server::HttpServer>(
      [site = site_.get()](const server::HttpRequest& request, const server::Peer& peer, host::ResponseSink& sink) {
        return site->handle(request, peer, sink);
      },
      transport, [site = site_.get()](const server::HttpRequest& request, const server::Peer& peer) {
        return site->answer_without_page(request, peer);
      });
  port_ = server_->start();
}

LoopbackServer::~LoopbackServer() {
  server_->stop();
}

Answer Visitor::get(const std::string& target, const Headers& headers) { return send(http::verb::get, target, "", headers); }

Answer Visitor::post(const std::string& target, const std::string& body, const Headers& headers) {
  Headers with_type = headers;
  // Added last, and send() sets headers by name, so this type replaces a Content-Type given by the
  // caller. For another type, such as multipart, call send() directly.
  with_type.emplace_back("Content-Type", "application/x-www-form-urlencoded");
  return send(http::verb::post, target, body, with_type);
}

Answer Visitor::send(http::verb method, const std::string& target, const std::string& body, const Headers& headers) {
  net::io_context io;
  tcp::socket socket(io);
  socket.connect({net::ip::make_address("127.0.0.1"), port_});
  http::request<http::string_body> request(method, target, 11);
  request.set(http::field::host, host);
  if (!cookie.empty()) request.set(http::field::cookie, cookie);
  // Set after Host and Cookie, so a test can replace either by passing a header of that name.
  for (const auto& [name, value] : headers) request.set(name, value);
  request.body() = body;
  request.prepare_payload();
  http::write(socket, request);

  boost::beast::flat_buffer buffer;
  http::response_parser<http::string_body> parser;
  parser.body_limit(64 * 1024 * 1024);
  // An answer to HEAD may announce a length with no body behind it; without skip the parser would
  // wait for those bytes.
  if (method == http::verb::head) parser.skip(true);
  http::read(socket, buffer, parser);
  Answer answer = parser.release();
  for (const auto& field : answer) {
    if (field.name() != http::field::set_cookie) continue;
    std::string value(field.value());
    std::string prefix = std::string(server::session_cookie_name) + "=";
    if (value.rfind(prefix, 0) != 0) continue;
    // Keeps the name and value without the attributes: "LANTEVASESSION=abc; Path=/" becomes
    // "LANTEVASESSION=abc". A cookie sent with Max-Age=0 is forgotten instead.
    std::string pair = value.substr(0, value.find(';'));
    cookie = value.find("Max-Age=0") != std::string::npos ? "" : pair;
  }
  return answer;
}

RawConnection::RawConnection(unsigned short port, const std::string& from) : socket_(io_) {
  socket_.open(tcp::v4());
  // Binding before connecting fixes the address the server sees as its peer; port 0 leaves the
  // local port to the system.
  socket_.bind({net::ip::make_address(from), 0});
  socket_.connect({net::ip::make_address("127.0.0.1"), port});
}

void RawConnection::write(const std::string& bytes) { net::write(socket_, net::buffer(bytes)); }

bool RawConnection::read_more(std::chrono::steady_clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  if (left.count() <= 0) return false;
  pollfd ready{socket_.native_handle(), POLLIN, 0};
  // Waiting in poll keeps a silent peer from blocking the read beyond the deadline. A timeout and
  // a failed poll both count as the end.
  if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) return false;
  char chunk[4096];
  boost::system::error_code ec;
  auto n = socket_.read_some(net::buffer(chunk), ec);
  if (ec) return false;
  received_.append(chunk, n);
  return true;
}

std::string RawConnection::read_until(const std::string& marker, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  // Searches everything received so far, so a marker that came with an earlier read returns at
  // once, and the result may run on past the marker.
  while (received_.find(marker) == std::string::npos && read_more(deadline)) {
  }
  return received_;
}

std::string RawConnection::read_all(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (read_more(deadline)) {
  }
  return received_;
}

void RawConnection::close() {
  boost::system::error_code ignored;
  socket_.shutdown(tcp::socket::shutdown_both, ignored);
  socket_.close(ignored);
}

std::string text_of_gbk(const Answer& answer) { return decode_gbk(answer.body()); }

std::string header(const Answer& answer, http::field field) { return std::string(answer[field]); }

}  // namespace lanteva::test_support
