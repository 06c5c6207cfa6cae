// A small HTTP/1.1 server on 127.0.0.1 that answers canned replies by
// path, for tests of the remote fetching: real sockets, one connection at
// a time, each closed after its answer.
#pragma once

#include <atomic>
#include <chrono>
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

class FixtureHttpServer {
 public:
  FixtureHttpServer();
  ~FixtureHttpServer();

  void answer(const std::string& path, CannedReply reply);
  // "http://127.0.0.1:<port><path>"
  std::string url(const std::string& path) const;
  int requests() const { return requests_; }

 private:
  void serve();

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> requests_{0};
  std::mutex mutex_;
  std::map<std::string, CannedReply> replies_;
  std::thread thread_;
};

}  // namespace lanteva::test_support
