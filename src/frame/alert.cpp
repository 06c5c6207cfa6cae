/*
 * Builds one-line script replies that show a message and may then move the browser. Messages pass
 * through alert_call, which escapes and quotes them; alert_script adds a step back in the history
 * if asked, and alert_and_go loads a target.
 */
#include "frame/alert.h"

#include "frame/escape.h"

namespace lanteva::frame {

namespace {

constexpr std::string_view script_open = "<script language=javascript>";
constexpr std::string_view script_close = "</script>";

std::string alert_call(std::string_view message) {
  return "alert('" + js_string_escape(message) + "')";
}

}  // namespace

std::string alert_script(std::string_view message, AfterAlert after) {
  std::string move;
  // Each move begins with the semicolon that ends the alert call, so stay leaves nothing behind
  // it.
  switch (after) {
    case AfterAlert::stay: break;
    case AfterAlert::go_back: move = ";history.go(-1)"; break;
    case AfterAlert::history_back: move = ";history.back()"; break;
  }
  return std::string(script_open) + alert_call(message) + move + std::string(script_close);
}

std::string alert_and_go(std::string_view message, std::string_view target) {
  return std::string(script_open) + alert_call(message) + ";location.href='" + js_string_escape(target) +
         "'" + std::string(script_close);
}

std::string alert_back(std::string_view message) { return alert_script(message, AfterAlert::go_back); }

}  // namespace lanteva::frame
