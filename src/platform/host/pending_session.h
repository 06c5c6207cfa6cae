// The session of a visitor who has none yet. It holds what the start-up
// and the page write, but goes into the store (and its cookie to the
// visitor) only at the first write that changes what it holds, so a
// visitor who only reads pages leaves nothing behind. An unset key reads
// as empty text does, so writing "" over it is no change. What the
// start-up writes is written again on every visit without a session, so
// it starts none by itself.
#pragma once

#include "platform/host/session.h"

#include <functional>
#include <memory>
#include <string_view>

namespace lanteva::host {

class PendingSession final : public SessionState {
 public:
  // keep stores a new session, or gives nullptr when none can be kept now;
  // it is called at the first change after watch_changes.
  explicit PendingSession(std::function<std::shared_ptr<SessionState>()> keep);

  // From here on a change keeps the session; before, values are only held.
  void watch_changes() { watching_ = true; }

  void set(std::string_view key, Variant value) override;
  void remove(std::string_view key) override;
  void mark_signed_in() override;

  // The stored session that now takes every change, or nullptr.
  const std::shared_ptr<SessionState>& kept() const { return kept_; }

 private:
  // Stores the session with everything held so far.
  void keep_now();

  std::function<std::shared_ptr<SessionState>()> keep_;
  std::shared_ptr<SessionState> kept_;
  bool watching_ = false;
};

}  // namespace lanteva::host
