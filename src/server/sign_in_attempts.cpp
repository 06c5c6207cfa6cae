/*
 * Puts the visit's sign-in throttle behind three calls that add the client's address and a log
 * line where one is due. A page calls hold_back_try first and, only when the wait is zero, checks
 * the password and reports the outcome through one of the other two.
 */
#include "server/sign_in_attempts.h"

#include "server/access_log.h"

#include <string>

namespace lanteva::server {

namespace {

std::string address_of(const Visit& visit) { return text_of(visit.request().ServerVariables("REMOTE_ADDR")); }

// Quoted with control bytes replaced: a typed name must not forge a line.
std::string loggable(std::string_view name) {
  std::string out = "\"";
  // The cast keeps bytes from 0x80 up, as in Chinese names, from counting as negative and so as
  // control bytes where char is signed.
  for (char c : name) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '"') ? '?' : c;
  return out + "\"";
}

}  // namespace

std::chrono::seconds hold_back_try(Visit& visit, std::string_view kind, std::string_view user) {
  const std::string address = address_of(visit);
  // Asking for the wait counts nothing, so a held-back try does not lengthen it.
  auto wait = visit.sign_in_throttle().wait_before_try(user, address);
  if (wait.count() > 0) {
    log_line(std::string(kind) + " sign-in held back: name " + loggable(user) + " from " + address + ", " +
             std::to_string(wait.count()) + " s left to wait after repeated failures");
  }
  return wait;
}

void note_failed_try(Visit& visit, std::string_view kind, std::string_view user) {
  const std::string address = address_of(visit);
  // Counts against both name and address, but returns the name's count, which is 0 if the throttle
  // had no room for a new name.
  auto failures = visit.sign_in_throttle().record_failure(user, address);
  log_line(std::string(kind) + " sign-in failed: name " + loggable(user) + " from " + address + " (" +
           std::to_string(failures) + " failure(s) of this name lately)");
}

void note_signed_in(Visit& visit, std::string_view user) { visit.sign_in_throttle().record_success(user); }

}  // namespace lanteva::server
