/*
 * Runs posted jobs on a fixed set of threads that share one queue, with one mutex guarding the
 * queue, the idle list and the flags. Each worker sleeps on its own condition variable, which lets
 * post choose whom to wake.
 */
#include "server/page_workers.h"

#include <utility>

namespace lanteva::server {

PageWorkers::PageWorkers(unsigned count) {
  for (unsigned i = 0; i < count; ++i) workers_.push_back(std::make_unique<Worker>());
  // Starts only once workers_ is full, because run compares its size with that of idle_.
  for (auto& worker : workers_) threads_.emplace_back([this, &worker = *worker] { run(worker); });
  // Every worker waits before the first request, so the first ones do not
  // find a worker still starting on top.
  std::unique_lock lock(mutex_);
  all_idle_.wait(lock, [&] { return idle_.size() == workers_.size(); });
}

PageWorkers::~PageWorkers() { end(true); }

void PageWorkers::post(std::function<void()> job) {
  std::unique_lock lock(mutex_);
  jobs_.push_back(std::move(job));
  if (idle_.empty()) return;  // a busy worker takes it when it is done
  // The job stays in the shared queue: if a busy worker takes it first, the woken one finds
  // nothing and goes idle again.
  Worker* worker = idle_.back();
  idle_.pop_back();
  worker->woken = true;
  lock.unlock();
  worker->wake.notify_one();
}

void PageWorkers::join() { end(false); }

void PageWorkers::end(bool drop_queued) {
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
    if (drop_queued) jobs_.clear();
    for (Worker* worker : std::exchange(idle_, {})) {
      worker->woken = true;
      worker->wake.notify_one();
    }
  }
  for (auto& thread : threads_) {
    // After join() the threads are no longer joinable, so the destructor can call end again.
    if (thread.joinable()) thread.join();
  }
}

void PageWorkers::run(Worker& self) {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (!jobs_.empty()) {
      std::function<void()> job = std::move(jobs_.front());
      jobs_.pop_front();
      lock.unlock();
      job();
      lock.lock();
      continue;
    }
    // Checked only with an empty queue, which is how join() gets the posted jobs run before the
    // threads end.
    if (ending_) return;
    self.woken = false;
    idle_.push_back(&self);
    if (idle_.size() == workers_.size()) all_idle_.notify_one();
    self.wake.wait(lock, [&] { return self.woken; });
  }
}

}  // namespace lanteva::server
