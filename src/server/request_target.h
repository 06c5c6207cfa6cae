// The request target split into the page address and its query string.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lanteva::server {

struct RequestTarget {
  std::string path;      // percent-decoded, GBK-decoded; starts with "/"
  std::string raw_path;  // as sent
  std::string query;     // as sent, without "?"
};

// Nothing for a target that is not an absolute path or decodes to a NUL.
std::optional<RequestTarget> split_target(std::string_view target);

}  // namespace lanteva::server
