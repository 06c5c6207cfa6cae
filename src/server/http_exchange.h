// What passes between the HTTP transport and the site: the request as read,
// who sent it, and the reply to write.
#pragma once

#include "server/file_bodies.h"

#include <boost/beast/http.hpp>

#include <string>
#include <string_view>
#include <variant>

namespace lanteva::server {

namespace http = boost::beast::http;

using HttpRequest = http::request<http::string_body>;
using TextReply = http::response<http::string_body>;
using KeptReply = http::response<KeptBytesBody>;
using FileReply = http::response<FileBlocksBody>;

struct Peer {
  std::string remote_address;
  unsigned short remote_port = 0;
  std::string local_address;
  unsigned short local_port = 0;
};

// The page flushed: its head and body went out through the sink, and the
// transport sends what the page wrote last together with the stream's end.
struct StreamedReply {
  std::string last_part;  // GBK bytes
};

using Reply = std::variant<TextReply, KeptReply, FileReply, StreamedReply>;

// Beast's own string_view to the standard one.
inline std::string_view view_of(boost::beast::string_view text) { return {text.data(), text.size()}; }

}  // namespace lanteva::server
