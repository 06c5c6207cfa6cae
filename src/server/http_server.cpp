#include "server/http_server.h"

#include "server/access_log.h"
#include "server/http_connection.h"

#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

namespace lanteva::server {

using tcp = net::ip::tcp;

namespace {
// Threads that move the connections' bytes and answer what needs no page
// (files, the sign-in form, refusals): one a core the process may run on,
// at least two. They wait while pages run, so the workers lose nothing.
unsigned io_threads() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  const int allowed = sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 0;
  return std::max(2, allowed > 0 ? allowed : static_cast<int>(std::thread::hardware_concurrency()));
}

// Single-threaded contexts: none takes a lock against a thread of its own.
std::vector<std::unique_ptr<net::io_context>> make_contexts(unsigned count) {
  std::vector<std::unique_ptr<net::io_context>> contexts;
  for (unsigned i = 0; i < count; ++i) contexts.push_back(std::make_unique<net::io_context>(1));
  return contexts;
}

// Descriptors kept for what is not a connection: the database, files being
// served, the log.
constexpr std::size_t spare_descriptors = 64;

// The most connections the descriptor limit allows, after raising the soft
// limit as far as the hard one lets us.
std::size_t connections_descriptors_allow() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return SIZE_MAX;
  if (limit.rlim_cur < limit.rlim_max) {
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  }
  if (limit.rlim_cur == RLIM_INFINITY) return SIZE_MAX;
  auto descriptors = static_cast<std::size_t>(limit.rlim_cur);
  return descriptors > 2 * spare_descriptors ? descriptors - spare_descriptors : descriptors / 2;
}

}  // namespace

class HttpServer::Impl {
 public:
  Impl(RequestHandler handler, TransportOptions options, QuickHandler quick)
      : options_(options),
        workers_(options.workers),
        shared_{std::move(handler), options, workers_, std::move(quick), {}},
        io_(make_contexts(io_threads())),
        acceptor_(*io_.front()),
        retry_timer_(acceptor_.get_executor()),
        sweep_timer_(acceptor_.get_executor()) {
    for (auto& context : io_) work_.push_back(net::make_work_guard(*context));
  }

  ~Impl() { stop(); }

  std::size_t connection_limit() const { return connection_limit_; }

  unsigned short start() {
    beast::error_code ec;
    tcp::resolver resolver(*io_.front());
    auto found = resolver.resolve(options_.listen.host, std::to_string(options_.listen.port),
                                  tcp::resolver::passive | tcp::resolver::numeric_service, ec);
    if (ec || found.empty()) throw std::runtime_error(where() + ": the address does not resolve: " + ec.message());
    tcp::endpoint endpoint = found.begin()->endpoint();
    acceptor_.open(endpoint.protocol(), ec);
    if (!ec) acceptor_.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec) acceptor_.bind(endpoint, ec);
    if (!ec) acceptor_.listen(net::socket_base::max_listen_connections, ec);
    if (ec) throw std::runtime_error(where() + ": cannot listen: " + ec.message());
    auto port = acceptor_.local_endpoint().port();

    connection_limit_ = std::min(options_.max_connections, connections_descriptors_allow());
    if (connection_limit_ < options_.max_connections) {
      log_line("--max-connections " + std::to_string(options_.max_connections) + " is over what the descriptor limit " +
               "allows; serving at most " + std::to_string(connection_limit_) +
               " connections (raise ulimit -n to allow more)");
    }
    auto share = options_.max_connections_per_address;
    per_address_ = share == 0 ? std::max<std::size_t>(1, connection_limit_ / 4) : std::min(share, connection_limit_);
    shared_.table.set_limits(connection_limit_, per_address_);

    net::dispatch(acceptor_.get_executor(), [this] {
      accept();
      sweep_idle();
    });
    for (auto& context : io_) threads_.emplace_back([&context = *context] { context.run(); });
    running_ = true;
    return port;
  }

  void stop() {
    if (!running_.exchange(false)) return;
    std::promise<void> closed;
    net::post(acceptor_.get_executor(), [&] {
      beast::error_code ignored;
      acceptor_.close(ignored);
      retry_timer_.cancel();
      sweep_timer_.cancel();
      closed.set_value();
    });
    closed.get_future().wait();
    for (const auto& connection : shared_.table.take_all()) connection->close_from_outside();
    workers_.join();  // pages still running finish; their writes fail fast on closed sockets
    work_.clear();
    for (auto& context : io_) context->stop();
    for (auto& thread : threads_) thread.join();
    threads_.clear();
  }

 private:
  std::string where() const { return "--listen " + options_.listen.host + ":" + std::to_string(options_.listen.port); }

  // Idle keep-alive connections are closed by one sweep for all, so that
  // none holds a timer while it waits; each goes within a quarter of the
  // timeout (at most a second) after its time is up.
  void sweep_idle() {
    const auto period = std::clamp<std::chrono::steady_clock::duration>(options_.request_timeout / 4,
                                                                        std::chrono::milliseconds(10), std::chrono::seconds(1));
    sweep_timer_.expires_after(period);
    sweep_timer_.async_wait([this](beast::error_code ec) {
      if (ec) return;
      auto waited_too_long = std::chrono::steady_clock::now() - options_.request_timeout;
      shared_.table.close_idle_since(waited_too_long.time_since_epoch().count());
      sweep_idle();
    });
  }

  // Each thread's context takes the next connection in turn.
  net::io_context& next_context() { return *io_[accepted_++ % io_.size()]; }

  void accept() {
    acceptor_.async_accept(next_context(), [this](beast::error_code ec, ConnectionSocket socket) {
      if (ec == net::error::operation_aborted || !acceptor_.is_open()) return;
      if (ec) {
        // Out of file descriptors and the like: wait a little instead of spinning.
        log_line("accept failed: " + ec.message());
        retry_timer_.expires_after(std::chrono::milliseconds(100));
        retry_timer_.async_wait([this](beast::error_code wait_error) {
          if (!wait_error) accept();
        });
        return;
      }
      beast::error_code no_peer;
      auto address = socket.remote_endpoint(no_peer).address().to_string();
      if (!shared_.table.make_room(address)) {
        beast::error_code ignored;
        socket.close(ignored);
        note_refused_connection();
        return accept();
      }
      auto connection = std::make_shared<Connection>(std::move(socket), shared_);
      shared_.table.add(*connection, address);
      connection->start();
      accept();
    });
  }

  // One line a second at most, however many are refused: a flood of
  // connections must not become a flood of log lines. Runs on the
  // acceptor's thread.
  void note_refused_connection() {
    ++refused_unlogged_;
    auto now = std::chrono::steady_clock::now();
    if (now - last_refusal_logged_ < std::chrono::seconds(1)) return;
    log_line("refused " + std::to_string(refused_unlogged_) + " connection(s), none idle to close: " +
             std::to_string(connection_limit_) + " open (--max-connections) or " + std::to_string(per_address_) +
             " from their address (--max-connections-per-address)");
    refused_unlogged_ = 0;
    last_refusal_logged_ = now;
  }

  TransportOptions options_;
  PageWorkers workers_;
  // Before the contexts: a connection still queued in one when it goes
  // leaves the table as it is destroyed.
  ConnectionShared shared_;
  std::vector<std::unique_ptr<net::io_context>> io_;  // one a thread
  std::vector<net::executor_work_guard<net::io_context::executor_type>> work_;
  // All three on the first context, whose one thread is their strand.
  tcp::acceptor acceptor_;
  net::steady_timer retry_timer_;
  net::steady_timer sweep_timer_;
  std::size_t accepted_ = 0;
  std::vector<std::thread> threads_;
  std::atomic<bool> running_{false};
  std::size_t connection_limit_ = 0;
  std::size_t per_address_ = 0;
  std::size_t refused_unlogged_ = 0;
  std::chrono::steady_clock::time_point last_refusal_logged_{};
};

HttpServer::HttpServer(RequestHandler handler, TransportOptions options, QuickHandler quick)
    : impl_(std::make_unique<Impl>(std::move(handler), options, std::move(quick))) {}

HttpServer::~HttpServer() = default;

unsigned short HttpServer::start() { return impl_->start(); }

void HttpServer::stop() { impl_->stop(); }

std::size_t HttpServer::connection_limit() const { return impl_->connection_limit(); }

}  // namespace lanteva::server
