// The one byte range of a Range header ("bytes=a-b", "bytes=a-",
// "bytes=-n"). Several ranges, or a header that is not a byte range, get
// the whole file, as a server may answer.
#pragma once

#include <cstdint>
#include <string_view>

namespace lanteva::server {

struct RangeAsked {
  enum Kind { whole, part, unsatisfiable } kind = whole;
  std::uint64_t first = 0;  // with last, both inclusive, inside the file
  std::uint64_t last = 0;
};

RangeAsked requested_range(std::string_view range, std::uint64_t size);

}  // namespace lanteva::server
