#include "server/request_framing.h"

#include "server/error_page.h"
#include "server/header_parameters.h"

#include <string>

namespace lanteva::server {

namespace {

std::size_t count_of(const http::request_header<>& head, http::field field) {
  auto [first, last] = head.equal_range(field);
  return static_cast<std::size_t>(std::distance(first, last));
}

// Every coding of every Transfer-Encoding line, in order, must end in one
// "chunked", the only framing we read.
bool transfer_codings_end_in_chunked(const http::request_header<>& head) {
  std::string last_coding;
  int chunked_seen = 0;
  auto [first, last] = head.equal_range(http::field::transfer_encoding);
  for (auto it = first; it != last; ++it) {
    std::string_view value = view_of(it->value());
    while (!value.empty()) {
      auto comma = value.find(',');
      auto coding = trim_blanks(value.substr(0, comma));
      value = comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
      if (coding.empty()) continue;
      last_coding = std::string(coding);
      if (equals_nocase(coding, "chunked")) ++chunked_seen;
    }
  }
  return chunked_seen == 1 && equals_nocase(last_coding, "chunked");
}

TextReply closing(http::status status, std::string_view reason = {}) {
  auto reply = error_reply(status, reason);
  reply.keep_alive(false);
  return reply;
}

}  // namespace

std::optional<TextReply> refusal_of_head(const http::request_header<>& head) {
  auto method = head.method();
  if (method != http::verb::get && method != http::verb::head && method != http::verb::post) {
    auto reply = closing(http::status::method_not_allowed);
    reply.set(http::field::allow, "GET, HEAD, POST");
    return reply;
  }
  if (count_of(head, http::field::host) != 1) {
    return closing(http::status::bad_request, "请求必须有且只有一个 Host 头。");
  }
  if (count_of(head, http::field::transfer_encoding) > 0) {
    if (count_of(head, http::field::content_length) > 0) {
      return closing(http::status::bad_request, "Transfer-Encoding 与 Content-Length 不能同时出现。");
    }
    if (!transfer_codings_end_in_chunked(head)) {
      return closing(http::status::bad_request, "Transfer-Encoding 只能是最后的一个 chunked。");
    }
  }
  return std::nullopt;
}

bool has_bare_line_feed(std::string_view framing) {
  for (std::size_t i = 0; i < framing.size(); ++i) {
    if (framing[i] == '\n' && (i == 0 || framing[i - 1] != '\r')) return true;
  }
  return false;
}

}  // namespace lanteva::server
