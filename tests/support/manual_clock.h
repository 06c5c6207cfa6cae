// A steady clock that moves only when the test says so, so a test of an
// idle timeout or a wait need not sleep. Server threads may read it while
// the test moves it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>

namespace lanteva::test_support {

class ManualClock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  TimePoint now() const { return start_ + std::chrono::nanoseconds(elapsed_.load()); }
  void advance(std::chrono::nanoseconds by) { elapsed_ += by.count(); }
  // For the stores and throttles that take a clock; this must outlive them.
  std::function<TimePoint()> reader() const {
    return [this] { return now(); };
  }

 private:
  const TimePoint start_ = std::chrono::steady_clock::now();
  std::atomic<std::int64_t> elapsed_{0};
};

}  // namespace lanteva::test_support
