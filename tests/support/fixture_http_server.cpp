/*
 * Answers HTTP requests on a loopback socket from one background thread, looking each path up in a
 * table of canned replies. The constructor binds and starts the thread, which accepts a
 * connection, answers one request or several on it, then takes the next. The mutex guards the
 * reply table and the last request, shared with the test's thread, while the stop flag and
 * counters are atomic.
 */
#include "support/fixture_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace lanteva::test_support {

FixtureHttpServer::FixtureHttpServer(Connections connections)
    : keep_alive_(connections == Connections::kept_alive) {
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The port is still zero at bind, so the system picks a free one, and getsockname reads it back
  // for url().
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(listener_, 16) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("the fixture HTTP server cannot listen on 127.0.0.1");
  }
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { serve(); });
}

FixtureHttpServer::~FixtureHttpServer() {
  {
    // Setting the flag under the mutex keeps a trickle from missing the wake-up between testing
    // the flag and starting to wait.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stopped_.notify_all();
  ::shutdown(listener_, SHUT_RDWR);  // wakes the thread's wait for a connection at once
  // Joined before the close, so the thread never polls a descriptor that is already closed.
  thread_.join();
  ::close(listener_);
}

void FixtureHttpServer::answer(const std::string& path, CannedReply reply) {
  std::lock_guard lock(mutex_);
  replies_[path] = std::move(reply);
}

std::string FixtureHttpServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::string FixtureHttpServer::last_request() {
  std::lock_guard lock(mutex_);
  return last_request_;
}

void FixtureHttpServer::serve() {
  while (!stopping_) {
    pollfd waiting{listener_, POLLIN, 0};
    // Waits at most 50 ms at a time, so the stop flag is looked at again even when no client
    // comes.
    if (::poll(&waiting, 1, 50) <= 0) continue;
    const int connection = ::accept(listener_, nullptr, nullptr);
    if (connection < 0) continue;
    ++connections_;
    while (answer_one(connection) && keep_alive_) {
    }
    ::close(connection);
  }
}

bool FixtureHttpServer::answer_one(int connection) {
  std::string request;
  char buffer[4096];
  while (request.find("\r\n\r\n") == std::string::npos && !stopping_) {
    pollfd readable{connection, POLLIN, 0};
    if (::poll(&readable, 1, 50) <= 0) continue;
    const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    request.append(buffer, static_cast<std::size_t>(n));
  }
  if (request.empty()) return false;
  ++requests_;
  const auto first_blank = request.find(' ');
  const std::string method = request.substr(0, first_blank);
  // The query stays part of the key: "GET /a?x=1 HTTP/1.1" has blanks at 3 and 10, which gives the
  // six characters "/a?x=1".
  const std::string path = request.substr(first_blank + 1, request.find(' ', first_blank + 1) - first_blank - 1);
  CannedReply reply{404, "", "not here"};
  {
    // The reply is copied out, so the lock is not held during a slow send.
    std::lock_guard lock(mutex_);
    last_request_ = request;
    if (auto found = replies_.find(path); found != replies_.end()) reply = found->second;
  }
  std::string answer = "HTTP/1.1 " + std::to_string(reply.status) + " Fixture\r\n" + reply.headers +
                       "Content-Length: " + std::to_string(reply.body.size()) + "\r\n" +
                       (keep_alive_ ? "" : "Connection: close\r\n") + "\r\n";
  // A HEAD answer still states the body's length but leaves the body out.
  if (method != "HEAD") answer += reply.body;
  const bool trickle = reply.pause_between_bytes.count() > 0;
  for (std::size_t sent = 0; sent < answer.size() && !stopping_;) {
    const std::size_t piece = trickle ? 1 : answer.size() - sent;
    const ssize_t n = ::send(connection, answer.data() + sent, piece, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
    if (trickle) {
      std::unique_lock lock(mutex_);
      stopped_.wait_for(lock, reply.pause_between_bytes, [this] { return stopping_.load(); });
    }
  }
  return true;
}

}  // namespace lanteva::test_support
