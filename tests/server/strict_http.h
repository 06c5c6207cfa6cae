// A strict HTTP/1.1 client reader for tests: it takes the bytes a
// connection received and reads them as a sequence of responses, failing on
// anything a careful client would not accept.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lanteva::test_support {

struct StrictAnswer {
  int status = 0;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  bool chunked = false;

  // The value of the one header of this name (case aside), or "".
  std::string header(std::string_view name) const;
};

// The responses to requests sent with `methods`, in order. Throws
// std::runtime_error naming the fault and the answer for: a status line
// other than "HTTP/1.1 NNN reason"; a header line that is not "name: value";
// no Date, or one not in the fixed form; more than one Content-Length, or one
// beside Transfer-Encoding; a Transfer-Encoding other than "chunked"; chunks
// not framed exactly; a body on a HEAD, 1xx, 204 or 304 answer; a body
// without a length unless it ends the connection (`closed`) with
// "Connection: close"; too few or too many answers, or bytes left over.
std::vector<StrictAnswer> read_strictly(std::string_view bytes, const std::vector<std::string>& methods, bool closed);

}  // namespace lanteva::test_support
