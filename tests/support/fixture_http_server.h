// A small HTTP/1.1 server on 127.0.0.1 that answers canned replies by
// path, for tests of the remote fetching: real sockets, one connection at
// a time, each closed after its answer unless the server keeps
// connections alive.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace lanteva::test_support {

struct CannedReply {
  int status = 200;
  std::string headers;  // extra header lines, each ending "\r\n"
  std::string body;
  // When set, the answer goes out a byte at a time with this pause between
  // bytes: a remote site that holds its reader.
  std::chrono::milliseconds pause_between_bytes{0};
};

enum class Connections { closed_after_each_answer, kept_alive };

class FixtureHttpServer {
 public:
  explicit FixtureHttpServer(Connections connections = Connections::closed_after_each_answer);
  ~FixtureHttpServer();

  void answer(const std::string& path, CannedReply reply);
  // "http://127.0.0.1:<port><path>"
  std::string url(const std::string& path) const;
  int requests() const { return requests_; }
  int connections() const { return connections_; }
  // The head of the last request, as it came.
  std::string last_request();

 private:
  void serve();
  // One request read and answered; false when the peer went or sent nothing.
  bool answer_one(int connection);

  int listener_ = -1;
  int port_ = 0;
  bool keep_alive_ = false;
  std::atomic<bool> stopping_{false};
  std::atomic<int> requests_{0};
  std::atomic<int> connections_{0};
  std::mutex mutex_;
  std::condition_variable stopped_;  // ends a trickle's pause when the server stops
  std::map<std::string, CannedReply> replies_;
  std::string last_request_;
  std::thread thread_;
};

}  // namespace lanteva::test_support
