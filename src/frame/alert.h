// The alert-script replies that report an outcome and move the browser on:
// "<script language=javascript>alert('…');…</script>". The message and the
// target are escaped for a script string, so neither can end the string or
// the script.
#pragma once

#include <string>
#include <string_view>

namespace lanteva::frame {

// What the browser does once the message is closed.
enum class AfterAlert {
  stay,          // the bare alert; the page written after it shows
  go_back,       // history.go(-1)
  history_back,  // history.back()
};

// "<script language=javascript>alert('M')</script>", or with
// ";history.go(-1)" / ";history.back()" before the closing tag.
std::string alert_script(std::string_view message, AfterAlert after = AfterAlert::stay);

// "<script language=javascript>alert('M');location.href='T'</script>".
std::string alert_and_go(std::string_view message, std::string_view target);

// The alert that sends the browser back to the form: history.go(-1).
std::string alert_back(std::string_view message);

}  // namespace lanteva::frame
