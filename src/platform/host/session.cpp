/*
 * Holds one visitor's values as a list of pairs, searched from the front under a mutex that each
 * method here takes for its whole run.
 */
#include "platform/host/session.h"

#include "platform/host/key_compare.h"

#include <algorithm>

namespace lanteva::host {

Variant SessionState::get(std::string_view key) const {
  std::lock_guard lock(mutex_);
  for (const auto& [name, value] : values_) {
    if (same_key(name, key)) return value;
  }
  return Variant();
}

void SessionState::set(std::string_view key, Variant value) {
  std::lock_guard lock(mutex_);
  for (auto& [name, stored] : values_) {
    if (same_key(name, key)) {
      // The first spelling of the name stays: setting "User" and then "USER" leaves one entry,
      // "User", with the second value.
      stored = std::move(value);
      return;
    }
  }
  values_.emplace_back(std::string(key), std::move(value));
}

void SessionState::remove(std::string_view key) {
  std::lock_guard lock(mutex_);
  std::erase_if(values_, [&](const auto& entry) { return same_key(entry.first, key); });
}

std::vector<std::string> SessionState::keys() const {
  std::lock_guard lock(mutex_);
  // Names are copied out, so a caller can change the session while walking them.
  std::vector<std::string> keys;
  for (const auto& entry : values_) keys.push_back(entry.first);
  return keys;
}

void SessionState::Abandon() {
  std::lock_guard lock(mutex_);
  // Only the flag changes; the values stay readable.
  abandoned_ = true;
}

bool SessionState::abandoned() const {
  std::lock_guard lock(mutex_);
  return abandoned_;
}

}  // namespace lanteva::host
