// One client connection: reads requests with limits and a deadline, hands
// each to a page worker and writes the reply, keeping the connection open
// while both sides want it.
#pragma once

#include "server/connection_table.h"
#include "server/http_server.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

namespace lanteva::server {

namespace net = boost::asio;
namespace beast = boost::beast;

// A connection lives on one I/O thread's context: its handlers never run at
// once, and its socket and timer name the context's own executor rather
// than a type-erased one.
using ConnectionExecutor = net::io_context::executor_type;
using ConnectionSocket = net::basic_stream_socket<net::ip::tcp, ConnectionExecutor>;
using ConnectionTimer = net::basic_waitable_timer<std::chrono::steady_clock,
                                                  net::wait_traits<std::chrono::steady_clock>, ConnectionExecutor>;

struct ConnectionShared {
  RequestHandler handler;
  TransportOptions options;
  net::thread_pool& workers;
  QuickHandler quick;
  ConnectionTable table;
};

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(ConnectionSocket socket, ConnectionShared& shared);
  ~Connection();
  void start();
  // From any thread: drops the connection; a page still running sees it gone.
  void close_from_outside();
  // Since when (steady clock ticks) it has waited for a request with
  // nothing of one read; 0 or less while it serves one.
  std::int64_t idle_since() const { return idle_since_.load(); }
  // Closes it if it is still idle; false when it has begun a request.
  bool close_if_idle();

 private:
  class StreamSink;

  void read_head();
  void wait_for_request();
  void read_header();
  void on_head(beast::error_code ec, std::size_t bytes);
  void read_body();
  void on_body(beast::error_code ec, std::size_t bytes);
  void on_read_error(beast::error_code ec);
  // Stops reading and answers with the refusal, then closes.
  void refuse(TextReply reply);
  // One deadline for whatever the connection waits on (a request, a
  // reply's write, the drain before closing): when it passes, the pending
  // operation is cancelled.
  void arm_deadline(std::chrono::steady_clock::duration after);
  void disarm_deadline();
  void run_page();
  static Reply failure_reply(const StreamSink& sink);
  void send_reply(Reply reply, std::shared_ptr<StreamSink> sink);
  void after_reply(beast::error_code ec, bool keep_alive, int status, std::size_t bytes);
  template <class Body>
  void write_message(http::response<Body> message, std::size_t body_bytes);
  void send_and_close(TextReply reply);
  void close_now();
  bool peer_still_there();
  void close_gracefully();
  void drain();

  ConnectionSocket socket_;
  ConnectionShared& shared_;
  // Each taken only while a request is read or served: an idle connection
  // holds none, and thousands of them stay light.
  std::unique_ptr<beast::flat_buffer> buffer_;  // kept between requests only for pipelined bytes
  std::unique_ptr<http::request_parser<http::string_body>> parser_;
  std::unique_ptr<HttpRequest> request_;
  Peer peer_;
  ConnectionTimer deadline_;
  unsigned deadline_generation_ = 0;
  bool timed_out_ = false;
  std::chrono::steady_clock::time_point request_started_;
  std::unique_ptr<std::array<char, 4096>> drain_buffer_;  // only while closing
  std::atomic<bool> closed_{false};
  static constexpr std::int64_t taken_to_make_room = -1;
  std::atomic<std::int64_t> idle_since_{0};
};

}  // namespace lanteva::server
