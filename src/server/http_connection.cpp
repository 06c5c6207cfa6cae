#include "server/http_connection.h"

#include "server/access_log.h"
#include "server/error_page.h"
#include "server/header_parameters.h"
#include "server/http_date.h"
#include "server/request_framing.h"
#include "server/server_names.h"

#include <sys/socket.h>

#include <cerrno>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

namespace lanteva::server {

using tcp = net::ip::tcp;

namespace {

std::string path_of(std::string_view target) { return std::string(target.substr(0, target.find('?'))); }

template <class Message>
void add_host_fields(Message& message) {
  message.set(http::field::server, "lanteva");
  message.set(http::field::date, http_date_now());
}

}  // namespace

// What a request needs while it is read and served, with the deadline of
// whatever the connection then waits on. The bytes read past one request
// are the start of the next, pipelined one.
struct Connection::Exchange {
  explicit Exchange(const ConnectionExecutor& executor) : deadline(executor) {}

  beast::flat_buffer buffer;
  std::optional<http::request_parser<http::string_body>> parser;
  std::optional<HttpRequest> request;
  ConnectionTimer deadline;
  bool timed_out = false;
  std::chrono::steady_clock::time_point started;
};

// What a flushing page writes through, from its worker thread: each piece
// is queued for the connection's thread, which writes the queue in order,
// and the page goes on at once unless more than `most_queued` bytes wait
// (a slow peer holds the page back rather than filling memory). The head
// waits for the first piece and the last piece goes with the stream's end,
// so that a small stream is one send and no part of it waits for an
// acknowledgement.
class Connection::StreamSink : public host::ResponseSink, public std::enable_shared_from_this<StreamSink> {
 public:
  StreamSink(std::shared_ptr<Connection> connection, bool head_only, unsigned version, bool keep_alive)
      : connection_(std::move(connection)), head_only_(head_only), version_(version), keep_alive_(keep_alive) {}

  void send_head(int status, const std::vector<std::pair<std::string, std::string>>& headers) override {
    status_ = status;
    head_sent_ = true;
    std::string head = "HTTP/1.1 " + std::to_string(status) + " ";
    head += std::string(http::obsolete_reason(static_cast<http::status>(status))) + "\r\n";
    for (const auto& [name, value] : headers) head += header_safe(name) + ": " + header_safe(value) + "\r\n";
    head += "Server: lanteva\r\nDate: " + http_date_now() + "\r\n";
    if (chunked()) head += "Transfer-Encoding: chunked\r\n";
    if (!keep_alive()) head += "Connection: close\r\n";
    head += "\r\n";
    unsent_head_ = std::move(head);
  }

  void send_body_part(std::string_view bytes) override {
    if (head_only_ || bytes.empty()) return;  // an empty chunk would end the body
    std::string piece = std::exchange(unsent_head_, {});
    piece += framed(bytes);
    std::unique_lock lock(mutex_);
    room_.wait(lock, [this] { return failed_ || queued_.size() <= most_queued; });
    if (failed_) return;
    queue(lock, std::move(piece));
  }

  bool connected() const override { return !failed_ && connection_->peer_still_there(); }

  bool head_sent() const { return head_sent_; }
  int status() const { return status_; }
  std::size_t bytes() const { return bytes_; }
  // HTTP/1.0 has no chunks: its body ends when the connection does.
  bool chunked() const { return version_ == 11; }
  bool keep_alive() const { return keep_alive_ && version_ == 11 && !failed_; }

  // On the connection's thread, once the page is over: queues what is
  // still to send (the head if no piece took it, the last piece and the
  // stream's end) and calls done once everything queued is written.
  void finish(std::string_view last_part, std::function<void(beast::error_code)> done) {
    std::string out = std::exchange(unsent_head_, {});
    if (!head_only_ && !last_part.empty()) out += framed(last_part);
    if (chunked() && !head_only_) out += beast::buffers_to_string(http::make_chunk_last());
    std::unique_lock lock(mutex_);
    if (failed_) {
      lock.unlock();
      return done(net::error::broken_pipe);
    }
    finished_ = std::move(done);
    queue(lock, std::move(out));
  }

 private:
  static constexpr std::size_t most_queued = 64 * 1024;

  std::string framed(std::string_view bytes) {
    bytes_ += bytes.size();
    if (!chunked()) return std::string(bytes);
    return beast::buffers_to_string(http::make_chunk(net::const_buffer(bytes.data(), bytes.size())));
  }

  // Appends to the queue; the first piece of an idle queue starts the
  // writing on the connection's thread.
  void queue(std::unique_lock<std::mutex>& lock, std::string piece) {
    const bool idle = queued_.empty() && !writing_;
    queued_ += piece;
    lock.unlock();
    if (idle) net::post(connection_->socket_.get_executor(), [self = shared_from_this()] { self->write_queued(); });
  }

  // On the connection's thread: writes what is queued, then what was
  // queued meanwhile, until the queue is empty.
  void write_queued() {
    std::unique_lock lock(mutex_);
    if (queued_.empty()) {
      writing_ = false;
      auto done = std::exchange(finished_, {});
      lock.unlock();
      if (done) done({});
      return;
    }
    writing_ = true;
    in_flight_ = std::exchange(queued_, {});
    lock.unlock();
    room_.notify_all();
    connection_->arm_deadline(connection_->shared_.options.request_timeout);
    net::async_write(connection_->socket_, net::buffer(in_flight_),
                     [self = shared_from_this()](beast::error_code ec, std::size_t) {
                       if (!ec) return self->write_queued();
                       std::unique_lock lock(self->mutex_);
                       self->failed_ = true;
                       self->writing_ = false;
                       self->queued_.clear();
                       auto done = std::exchange(self->finished_, {});
                       lock.unlock();
                       self->room_.notify_all();
                       if (done) done(ec);
                     });
  }

  std::shared_ptr<Connection> connection_;
  bool head_only_;
  unsigned version_;
  bool keep_alive_;
  bool head_sent_ = false;
  int status_ = 200;
  std::size_t bytes_ = 0;
  std::string unsent_head_;

  // Shared by the page's thread and the connection's.
  std::mutex mutex_;
  std::condition_variable room_;
  std::string queued_;
  bool writing_ = false;
  std::atomic<bool> failed_{false};
  std::function<void(beast::error_code)> finished_;
  std::string in_flight_;  // the connection's thread's own while a write runs
};

Connection::Connection(ConnectionSocket socket, ConnectionShared& shared)
    : socket_(std::move(socket)), shared_(shared) {
  beast::error_code ec;
  // Replies are small and often in pieces: none may wait for the peer's
  // acknowledgement of the one before.
  socket_.set_option(tcp::no_delay(true), ec);
  auto remote = socket_.remote_endpoint(ec);
  if (!ec) peer_ = {remote.address().to_string(), remote.port(), {}, 0};
  auto local = socket_.local_endpoint(ec);
  if (!ec) {
    peer_.local_address = local.address().to_string();
    peer_.local_port = local.port();
  }
}

Connection::~Connection() { shared_.table.remove(*this); }

void Connection::start() {
  net::dispatch(socket_.get_executor(), [self = shared_from_this()] { self->read_head(); });
}

void Connection::close_from_outside() {
  net::post(socket_.get_executor(), [self = shared_from_this()] { self->close_now(); });
}

// Asked from the page's thread while no read is pending on the socket: a
// peek tells an orderly close from a quiet peer.
bool Connection::peer_still_there() {
  if (closed_) return false;
  char byte;
  auto n = ::recv(socket_.native_handle(), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  if (n == 0) return false;  // the peer shut the connection
  return n > 0 || errno == EAGAIN || errno == EWOULDBLOCK;
}

// A pipelined request is read on at once; otherwise the exchange is given
// back and the connection waits idle.
void Connection::read_head() {
  if (exchange_ && exchange_->buffer.size() > 0) return read_header();
  exchange_.reset();
  wait_for_request();
}

// Waits for the first byte of the next request as an idle connection,
// which the connection table closes to make room or once it has waited
// too long: an idle connection holds no timer of its own.
void Connection::wait_for_request() {
  shared_.table.went_idle(*this);
  socket_.async_wait(tcp::socket::wait_read, HandlerInMemory(idle_wait_, [self = shared_from_this()](beast::error_code ec) {
    if (!self->shared_.table.begin_request(*self)) return;  // closed to make room meanwhile
    if (ec) return self->close_now();
    self->exchange_ = std::make_unique<Exchange>(self->socket_.get_executor());
    self->read_header();
  }));
}

void Connection::read_header() {
  arm_deadline(shared_.options.request_timeout);
  auto& parser = exchange_->parser.emplace();
  parser.header_limit(static_cast<std::uint32_t>(shared_.options.max_header_bytes));
  parser.body_limit(shared_.options.max_body_bytes);
  http::async_read_header(socket_, exchange_->buffer, parser,
                          beast::bind_front_handler(&Connection::on_head, shared_from_this()));
}

// The exchange outlives every deadline armed for it: it is given back only
// after a disarm, which a late expiry then sees in the generation.
void Connection::arm_deadline(std::chrono::steady_clock::duration after) {
  exchange_->timed_out = false;
  unsigned generation = ++deadline_generation_;
  exchange_->deadline.expires_after(after);
  exchange_->deadline.async_wait([weak = weak_from_this(), generation](beast::error_code ec) {
    auto self = weak.lock();
    if (ec || !self || generation != self->deadline_generation_) return;
    self->exchange_->timed_out = true;
    beast::error_code ignored;
    self->socket_.cancel(ignored);
  });
}

void Connection::disarm_deadline() {
  ++deadline_generation_;
  if (exchange_) exchange_->deadline.cancel();
}

void Connection::on_head(beast::error_code ec, std::size_t) {
  if (ec) return on_read_error(ec);
  auto& parser = *exchange_->parser;
  if (auto refusal = refusal_of_head(parser.get())) return refuse(std::move(*refusal));
  if (!is_served_host(parser.get(), shared_.options.server_names)) {
    return refuse(error_reply(http::status::misdirected_request));
  }
  if (equals_nocase(view_of(parser.get()[http::field::expect]), "100-continue") && !parser.is_done()) {
    auto go_on = std::make_shared<std::string>("HTTP/1.1 100 Continue\r\n\r\n");
    net::async_write(socket_, net::buffer(*go_on), [self = shared_from_this(), go_on](beast::error_code ec, std::size_t) {
      if (ec) return self->close_now();
      self->read_body();
    });
    return;
  }
  read_body();
}

// The body is parsed from what has arrived and read on while the parser
// wants more; in chunked framing the bytes it leaves are the start of a
// chunk line, which can be checked for a line feed that ends nothing.
void Connection::read_body() {
  auto& parser = *exchange_->parser;
  auto& buffer = exchange_->buffer;
  parser.eager(true);
  beast::error_code ec;
  while (buffer.size() > 0 && !parser.is_done()) {
    auto used = parser.put(buffer.data(), ec);
    buffer.consume(used);
    if (ec == http::error::need_more) {
      ec = {};
      break;
    }
    if (ec) return on_read_error(ec);
    if (used == 0) break;
  }
  if (parser.is_done()) return on_body({}, 0);
  if (parser.chunked()) {
    auto pending = buffer.data();
    std::string_view framing(static_cast<const char*>(pending.data()), pending.size());
    if (has_bare_line_feed(framing)) {
      return refuse(error_reply(http::status::bad_request, "分块的行必须以 CR LF 结束。"));
    }
    if (framing.size() > shared_.options.max_header_bytes) {
      return refuse(error_reply(http::status::bad_request, "分块的行太长。"));
    }
  }
  socket_.async_read_some(buffer.prepare(16 * 1024), [self = shared_from_this()](beast::error_code ec, std::size_t n) {
    self->exchange_->buffer.commit(n);
    if (ec == net::error::eof) {
      beast::error_code eof_error;
      auto& parser = *self->exchange_->parser;
      parser.put_eof(eof_error);
      if (!eof_error && parser.is_done()) return self->on_body({}, 0);
      return self->on_read_error(eof_error ? eof_error : ec);
    }
    if (ec) return self->on_read_error(ec);
    self->read_body();
  });
}

void Connection::on_body(beast::error_code ec, std::size_t) {
  if (ec) return on_read_error(ec);
  disarm_deadline();
  auto& request = exchange_->request.emplace(exchange_->parser->release());
  exchange_->parser.reset();
  exchange_->started = std::chrono::steady_clock::now();
  if (shared_.quick) {
    std::optional<Reply> answer;
    try {
      answer = shared_.quick(request, peer_);
    } catch (const std::exception& error) {
      log_line("error: " + path_of(view_of(request.target())) + ": " + error.what());  // the worker tries again
    }
    if (answer) return send_reply(std::move(*answer), nullptr);
  }
  shared_.workers.post([self = shared_from_this()] { self->run_page(); });
}

void Connection::refuse(TextReply reply) {
  disarm_deadline();
  send_and_close(std::move(reply));
}

void Connection::on_read_error(beast::error_code ec) {
  bool read_timed_out = exchange_->timed_out;
  disarm_deadline();
  bool begun = exchange_->parser && exchange_->parser->got_some();
  const auto& limits = shared_.options;
  if (read_timed_out) {
    if (!begun) return close_now();  // an idle keep-alive connection
    return send_and_close(error_reply(http::status::request_timeout));
  }
  if (ec == http::error::header_limit) {
    return send_and_close(error_reply(http::status::request_header_fields_too_large,
                                      "请求头超过了 " + std::to_string(limits.max_header_bytes) + " 字节的上限。"));
  }
  if (ec == http::error::body_limit) {
    return send_and_close(error_reply(http::status::payload_too_large,
                                      "请求的内容超过了 " + std::to_string(limits.max_body_bytes) + " 字节的上限。"));
  }
  if (!begun || ec == http::error::end_of_stream || ec == http::error::partial_message ||
      ec == net::error::connection_reset || ec == net::error::operation_aborted || ec == net::error::eof) {
    return close_now();
  }
  send_and_close(error_reply(http::status::bad_request));
}

// A page that failed after its head went out can only end its stream.
Reply Connection::failure_reply(const StreamSink& sink) {
  if (sink.head_sent()) return StreamedReply{};
  return error_reply(http::status::internal_server_error);
}

void Connection::run_page() {
  const auto& request = *exchange_->request;
  bool head_only = request.method() == http::verb::head;
  auto sink = std::make_shared<StreamSink>(shared_from_this(), head_only, request.version(), request.keep_alive());
  Reply reply;
  try {
    reply = shared_.handler(request, peer_, *sink);
  } catch (const std::exception& error) {
    log_line("error: " + path_of(view_of(request.target())) + ": " + error.what());
    reply = failure_reply(*sink);
  } catch (...) {
    log_line("error: " + path_of(view_of(request.target())) + ": an exception of unknown type");
    reply = failure_reply(*sink);
  }
  net::post(socket_.get_executor(), [self = shared_from_this(), reply = std::move(reply), sink]() mutable {
    self->send_reply(std::move(reply), sink);
  });
}

// Every status line says HTTP/1.1, the version we speak; an HTTP/1.0
// client keeps the connection only when it asked, and is told so in its
// own words.
template <class Body>
void Connection::write_message(http::response<Body> message, std::size_t body_bytes) {
  const auto& request = *exchange_->request;
  bool keep_alive = request.keep_alive();
  message.keep_alive(keep_alive);
  if (keep_alive && request.version() < 11) message.set(http::field::connection, "keep-alive");
  add_host_fields(message);
  int status = message.result_int();
  arm_deadline(shared_.options.request_timeout);
  if (request.method() == http::verb::head) {
    auto head = std::make_shared<http::response<http::empty_body>>(std::move(message.base()));
    http::async_write(socket_, *head, [self = shared_from_this(), head, keep_alive, status](beast::error_code ec, std::size_t) {
      self->after_reply(ec, keep_alive, status, 0);
    });
    return;
  }
  auto shared = std::make_shared<http::response<Body>>(std::move(message));
  http::async_write(socket_, *shared,
                    [self = shared_from_this(), shared, keep_alive, status, body_bytes](beast::error_code ec, std::size_t) {
                      self->after_reply(ec, keep_alive, status, body_bytes);
                    });
}

void Connection::send_reply(Reply reply, std::shared_ptr<StreamSink> sink) {
  if (auto* streamed = std::get_if<StreamedReply>(&reply)) {
    return sink->finish(streamed->last_part, [self = shared_from_this(), sink](beast::error_code ec) {
      self->after_reply(ec, sink->keep_alive(), sink->status(), sink->bytes());
    });
  }
  std::visit(
      [this](auto& message) {
        using Message = std::decay_t<decltype(message)>;
        if constexpr (!std::is_same_v<Message, StreamedReply>) {
          message.version(11);
          message.prepare_payload();
          auto size = static_cast<std::size_t>(Message::body_type::size(message.body()));
          write_message(std::move(message), size);
        }
      },
      reply);
}

void Connection::after_reply(beast::error_code ec, bool keep_alive, int status, std::size_t bytes) {
  disarm_deadline();
  const auto& request = *exchange_->request;
  log_access(peer_.remote_address, view_of(request.method_string()), path_of(view_of(request.target())), status, bytes,
             std::chrono::steady_clock::now() - exchange_->started);
  if (ec) return close_now();
  if (!keep_alive) return close_gracefully();
  exchange_->request.reset();
  read_head();
}

void Connection::send_and_close(TextReply reply) {
  reply.keep_alive(false);
  add_host_fields(reply);
  // A request refused for its size or its slowness names its page once its
  // request line has been read.
  std::string method = "-";
  std::string path = "-";
  if (const auto& parser = exchange_->parser; parser && !parser->get().target().empty()) {
    method = std::string(view_of(parser->get().method_string()));
    path = path_of(view_of(parser->get().target()));
  }
  auto shared = std::make_shared<TextReply>(std::move(reply));
  arm_deadline(shared_.options.request_timeout);
  http::async_write(socket_, *shared, [self = shared_from_this(), shared, method = std::move(method),
                                       path = std::move(path)](beast::error_code ec, std::size_t) {
    log_access(self->peer_.remote_address, method, path, shared->result_int(), shared->body().size(),
               std::chrono::steady_clock::duration::zero());
    if (ec) return self->close_now();
    self->close_gracefully();
  });
}

// Closing with unread request bytes would reset the connection and could
// lose the answer just written; read and drop them for a moment first.
void Connection::close_gracefully() {
  beast::error_code ignored;
  socket_.shutdown(tcp::socket::shutdown_send, ignored);
  arm_deadline(std::chrono::seconds(2));
  exchange_->buffer.clear();
  drain();
}

// What arrives is read into the exchange's buffer and never kept.
void Connection::drain() {
  socket_.async_read_some(exchange_->buffer.prepare(4096), [self = shared_from_this()](beast::error_code ec, std::size_t) {
    if (ec) return self->close_now();
    self->drain();
  });
}

void Connection::close_now() {
  if (closed_.exchange(true)) return;
  disarm_deadline();
  beast::error_code ignored;
  socket_.shutdown(tcp::socket::shutdown_both, ignored);
  socket_.close(ignored);
}

}  // namespace lanteva::server
