/*
 * Answers reads from its own held values and, once keep_now has obtained a stored session, repeats
 * each write there, so both must get the same changes.
 */
#include "platform/host/pending_session.h"

namespace lanteva::host {

namespace {

bool is_empty_text(const Variant& value) { return value.is_empty() || value == Variant(""); }

bool reads_the_same(const Variant& held, const Variant& written) {
  return held == written || (is_empty_text(held) && is_empty_text(written));
}

}  // namespace

PendingSession::PendingSession(std::function<std::shared_ptr<SessionState>()> keep)
    : SessionState(""), keep_(std::move(keep)) {}

void PendingSession::set(std::string_view key, Variant value) {
  // Compared before the write below replaces the old value.
  const bool changes = !reads_the_same(get(key), value);
  if (kept_) kept_->set(key, value);
  SessionState::set(key, std::move(value));
  // Comes after the held copy is updated, because keep_now copies from it and would otherwise miss
  // this value.
  if (!kept_ && watching_ && changes) keep_now();
}

void PendingSession::remove(std::string_view key) {
  const bool changes = !is_empty_text(get(key));
  if (kept_) kept_->remove(key);
  SessionState::remove(key);
  if (!kept_ && watching_ && changes) keep_now();
}

void PendingSession::mark_signed_in() {
  SessionState::mark_signed_in();
  if (kept_) {
    kept_->mark_signed_in();
  } else if (watching_) {
    keep_now();
  }
}

void PendingSession::keep_now() {
  kept_ = keep_();
  // kept_ stays null, so the next change tries again.
  if (!kept_) return;
  for (const std::string& key : keys()) kept_->set(key, get(key));
  if (signed_in()) kept_->mark_signed_in();
}

}  // namespace lanteva::host
