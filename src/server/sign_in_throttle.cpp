#include "server/sign_in_throttle.h"

#include <algorithm>

namespace lanteva::server {

namespace {

// Counts kept at most per map: many made-up names must not fill memory.
// When full, counts older than the window go, and new keys wait for room
// (the address count still holds such a client back).
constexpr std::size_t most_counts = 100'000;

}  // namespace

std::chrono::seconds SignInThrottle::wait_of(const Failures& failures, Clock::time_point now) {
  if (failures.count < free_failures || now - failures.first > window) return std::chrono::seconds(0);
  auto doublings = std::min(failures.count - free_failures, 6u);
  auto wait = std::min(first_wait * (1 << doublings), longest_wait);
  auto since = now - failures.last;
  if (since >= wait) return std::chrono::seconds(0);
  // Rounded up: a wait of a few hundred milliseconds is told as a second.
  return std::chrono::ceil<std::chrono::seconds>(wait - since);
}

std::chrono::seconds SignInThrottle::wait_before_try(std::string_view name, std::string_view address) {
  const Clock::time_point now = clock_();
  std::lock_guard lock(mutex_);
  std::chrono::seconds wait(0);
  for (auto* counts : {&by_name_, &by_address_}) {
    auto it = counts->find(std::string(counts == &by_name_ ? name : address));
    if (it != counts->end()) wait = std::max(wait, wait_of(it->second, now));
  }
  return wait;
}

void SignInThrottle::count_failure(Counts& counts, std::string_view key, Clock::time_point now) {
  auto it = counts.find(std::string(key));
  if (it == counts.end()) {
    if (counts.size() >= most_counts) {
      std::erase_if(counts, [&](const auto& entry) { return now - entry.second.first > window; });
      if (counts.size() >= most_counts) return;
    }
    it = counts.emplace(std::string(key), Failures{0, now, now}).first;
  }
  Failures& failures = it->second;
  if (now - failures.first > window) failures = {0, now, now};
  ++failures.count;
  failures.last = now;
}

unsigned SignInThrottle::record_failure(std::string_view name, std::string_view address) {
  const Clock::time_point now = clock_();
  std::lock_guard lock(mutex_);
  count_failure(by_name_, name, now);
  count_failure(by_address_, address, now);
  auto it = by_name_.find(std::string(name));
  return it == by_name_.end() ? 0 : it->second.count;
}

void SignInThrottle::record_success(std::string_view name) {
  std::lock_guard lock(mutex_);
  by_name_.erase(std::string(name));
}

}  // namespace lanteva::server
