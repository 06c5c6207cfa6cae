// The real server on 127.0.0.1 with a registry of the test's choosing, and
// a small client that speaks to it over real sockets.
#pragma once

#include "frame/registry.h"
#include "platform/host/session.h"
#include "platform/http_client/http_client.h"
#include "server/http_server.h"
#include "server/site.h"
#include "support/temporary_folder.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace lanteva::test_support {

namespace http = boost::beast::http;
using Answer = http::response<http::string_body>;
using Headers = std::vector<std::pair<std::string, std::string>>;

struct LoopbackOptions {
  unsigned workers = 2;
  std::size_t max_header_bytes = 8 * 1024;
  std::size_t max_body_bytes = 64 * 1024;
  std::chrono::milliseconds request_timeout = std::chrono::seconds(10);
  std::size_t max_request_keys = 1000;
  std::size_t max_sessions = 100'000;
  std::size_t max_connections = 256;
  // A test's visitors all come from 127.0.0.1: the whole limit is theirs
  // unless a test of the share says otherwise.
  std::size_t max_connections_per_address = 256;
  std::vector<std::string> trusted_proxies = {};
  std::size_t max_upload_bytes = 1024 * 1024;
  std::vector<std::string> server_names = {};
  http_client::FetchPolicy fetch_policy = {};
  // What sessions' idle time and sign-in waits are told by.
  host::SteadyClock clock = std::chrono::steady_clock::now;
  // Where sessions are kept; nullptr: in memory, idle time told by clock.
  std::shared_ptr<host::SessionStore> sessions = nullptr;
};

class LoopbackServer {
 public:
  LoopbackServer(const Registry& registry, const std::string& connection_string, LoopbackOptions options = {});
  ~LoopbackServer();

  unsigned short port() const { return port_; }
  // Holds site/ and assets/, and nothing the server may serve.
  const std::filesystem::path& folder() const { return folder_.path(); }
  const std::filesystem::path& site_root() const { return site_root_; }
  const std::filesystem::path& assets_root() const { return assets_root_; }
  std::size_t session_count() const { return sessions_->size(); }

 private:
  TemporaryFolder folder_;
  std::filesystem::path site_root_;
  std::filesystem::path assets_root_;
  std::shared_ptr<host::SessionStore> sessions_;
  std::unique_ptr<server::Site> site_;
  std::unique_ptr<server::HttpServer> server_;
  unsigned short port_ = 0;
};

// One visitor: each request on a fresh connection, with the session cookie
// the server last set and Host 127.0.0.1.
class Visitor {
 public:
  explicit Visitor(unsigned short port) : port_(port) {}

  Answer get(const std::string& target, const Headers& headers = {});
  // An url-encoded form; the body is sent as given (already GBK-encoded).
  Answer post(const std::string& target, const std::string& body, const Headers& headers = {});
  Answer send(http::verb method, const std::string& target, const std::string& body, const Headers& headers);

  std::string cookie;  // "LANTEVASESSION=..." or ""
  std::string host = "127.0.0.1";

 private:
  unsigned short port_;
};

// A connection for tests that need the bytes themselves.
class RawConnection {
 public:
  // from: the local address to connect from (loopback has all of 127/8).
  explicit RawConnection(unsigned short port, const std::string& from = "127.0.0.1");
  void write(const std::string& bytes);
  // Reads until `marker` has arrived (or the peer closes / the timeout
  // passes); returns everything read so far.
  std::string read_until(const std::string& marker, std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // Everything until the peer closes.
  std::string read_all(std::chrono::milliseconds timeout = std::chrono::seconds(5));
  void close();

 private:
  // False once the peer has closed or the deadline has passed.
  bool read_more(std::chrono::steady_clock::time_point deadline);

  boost::asio::io_context io_;
  boost::asio::ip::tcp::socket socket_;
  std::string received_;
};

// The body as UTF-8 (pages answer in GBK).
std::string text_of_gbk(const Answer& answer);
std::string header(const Answer& answer, http::field field);

}  // namespace lanteva::test_support
