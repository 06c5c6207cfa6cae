// The threads that run pages. A request goes to the worker that fell idle
// last, not to the one that has waited longest as a pool on one condition
// does: a chain of requests one at a time (a collection run) then stays on
// one thread whose caches, connections and statements are warm, where
// handing each request to the next thread in turn cost a quarter of such a
// request's time.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace lanteva::server {

class PageWorkers {
 public:
  explicit PageWorkers(unsigned count);
  // Drops what has not started, then waits for what runs.
  ~PageWorkers();
  PageWorkers(const PageWorkers&) = delete;
  PageWorkers& operator=(const PageWorkers&) = delete;

  // From any thread; runs job on a worker, in the order posted.
  void post(std::function<void()> job);
  // Runs everything posted, then ends the threads; nothing is posted after.
  void join();

 private:
  struct Worker {
    std::condition_variable wake;
    bool woken = false;
  };
  void run(Worker& self);
  void end(bool drop_queued);

  std::mutex mutex_;
  std::deque<std::function<void()>> jobs_;
  std::vector<Worker*> idle_;  // the last to fall idle at the back
  std::condition_variable all_idle_;
  bool ending_ = false;
  std::vector<std::unique_ptr<Worker>> workers_;
  std::vector<std::thread> threads_;
};

}  // namespace lanteva::server
