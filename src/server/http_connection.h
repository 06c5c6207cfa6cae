// One client connection: reads requests with limits and a deadline, hands
// each to a page worker and writes the reply, keeping the connection open
// while both sides want it.
#pragma once

#include "server/connection_table.h"
#include "server/handler_memory.h"
#include "server/http_server.h"
#include "server/page_workers.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>

#include <atomic>
#include <chrono>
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
  PageWorkers& workers;
  QuickHandler quick;
  ConnectionTable table;
};

class Connection : public std::enable_shared_from_this<Connection>, public ConnectionTable::Entry {
 public:
  Connection(ConnectionSocket socket, ConnectionShared& shared);
  ~Connection();
  void start();
  // From any thread: drops the connection; a page still running sees it gone.
  void close_from_outside();

 private:
  class StreamSink;
  struct Exchange;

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

  // An idle connection is this object alone (with the socket's
  // registration in Asio): what a request needs is made when its first
  // bytes arrive and given back once it is answered, and the wait for the
  // next request lives in `idle_wait_`.
  ConnectionSocket socket_;
  ConnectionShared& shared_;
  Peer peer_;
  std::unique_ptr<Exchange> exchange_;
  unsigned deadline_generation_ = 0;
  std::atomic<bool> closed_{false};
  HandlerMemory<88> idle_wait_;  // the wait takes 88 bytes with GCC 12 and Boost 1.74
};

}  // namespace lanteva::server
