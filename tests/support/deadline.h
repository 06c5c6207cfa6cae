// For tests of locks: runs work on a thread of its own and tells whether it
// finished in time. A thread that never finishes is left behind rather
// than joined, so a broken lock fails the test instead of hanging the run.
#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

namespace lanteva::test_support {

inline bool finishes_within(std::chrono::milliseconds deadline, std::function<void()> work) {
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> finished = done->get_future();
  std::thread([done, work = std::move(work)] {
    work();
    done->set_value();
  }).detach();
  return finished.wait_for(deadline) == std::future_status::ready;
}

}  // namespace lanteva::test_support
