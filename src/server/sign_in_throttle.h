// Slows the guessing of passwords: failed sign-ins are counted per login
// name and per client address over a window; past a few, each further try
// must wait, longer after each failure, and a try made during the wait is
// refused without looking at its password.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace lanteva::server {

class SignInThrottle {
 public:
  using Clock = std::chrono::steady_clock;

  // Tests give a clock of their own, so no test waits for a second to pass.
  explicit SignInThrottle(std::function<Clock::time_point()> clock = Clock::now) : clock_(std::move(clock)) {}

  // Five failures in fifteen minutes are free; the next try waits a
  // second, and each failure after doubles the wait up to a minute.
  static constexpr unsigned free_failures = 5;
  static constexpr std::chrono::minutes window{15};
  static constexpr std::chrono::seconds first_wait{1};
  static constexpr std::chrono::seconds longest_wait{60};

  // How long the try must still wait, by the name's count or the address's
  // (zero: go ahead and check the password).
  std::chrono::seconds wait_before_try(std::string_view name, std::string_view address);
  // Returns the failures now counted against the name.
  unsigned record_failure(std::string_view name, std::string_view address);
  // The name's count starts again; the address's stays, since one client
  // may be trying many names.
  void record_success(std::string_view name);

 private:
  struct Failures {
    unsigned count = 0;
    Clock::time_point first;
    Clock::time_point last;
  };
  using Counts = std::unordered_map<std::string, Failures>;

  static std::chrono::seconds wait_of(const Failures& failures, Clock::time_point now);
  static void count_failure(Counts& counts, std::string_view key, Clock::time_point now);

  std::function<Clock::time_point()> clock_;
  std::mutex mutex_;
  Counts by_name_;
  Counts by_address_;
};

}  // namespace lanteva::server
