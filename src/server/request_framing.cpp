/*
 * Decides from a request head alone whether it can be accepted, and gives back a ready error reply
 * if not. The checks run in order, method, Host, then Transfer-Encoding, and the first that fails
 * determines the answer. has_bare_line_feed stands apart and looks at raw framing bytes.
 */
#include "server/request_framing.h"

#include "server/error_page.h"
#include "server/header_parameters.h"

#include <algorithm>
#include <string>
#include <vector>

namespace lanteva::server {

namespace {

std::size_t count_of(const http::request_header<>& head, http::field field) {
  auto [first, last] = head.equal_range(field);
  return static_cast<std::size_t>(std::distance(first, last));
}

// The codings of every Transfer-Encoding line, in order.
std::vector<std::string_view> transfer_codings(const http::request_header<>& head) {
  // Several lines and one comma list come out the same: "gzip" and "chunked" on two lines equal
  // "gzip, chunked". Empty items between commas are dropped. The entries are views into head and
  // must not outlive it.
  std::vector<std::string_view> codings;
  auto [first, last] = head.equal_range(http::field::transfer_encoding);
  for (auto it = first; it != last; ++it) {
    std::string_view value = view_of(it->value());
    while (!value.empty()) {
      auto comma = value.find(',');
      auto coding = trim_blanks(value.substr(0, comma));
      value = comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
      if (!coding.empty()) codings.push_back(coding);
    }
  }
  return codings;
}

std::size_t chunked_count(const std::vector<std::string_view>& codings) {
  return static_cast<std::size_t>(
      std::count_if(codings.begin(), codings.end(), [](std::string_view c) { return equals_nocase(c, "chunked"); }));
}

// Refusals close the connection, because a body not yet read could otherwise be taken for the next
// request.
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
  // HTTP/1.0 has no Host requirement; HTTP/1.1 needs exactly one.
  auto hosts = count_of(head, http::field::host);
  // Version 11 stands for HTTP/1.1. A repeated Host is refused for HTTP/1.0 too; only its absence
  // is allowed there.
  if (hosts > 1 || (hosts == 0 && head.version() >= 11)) {
    return closing(http::status::bad_request, "请求必须有且只有一个 Host 头。");
  }
  if (count_of(head, http::field::transfer_encoding) > 0) {
    if (count_of(head, http::field::content_length) > 0) {
      return closing(http::status::bad_request, "Transfer-Encoding 与 Content-Length 不能同时出现。");
    }
    auto codings = transfer_codings(head);
    // Where the body ends is unclear unless one "chunked" comes last.
    if (codings.empty() || !equals_nocase(codings.back(), "chunked") || chunked_count(codings) != 1) {
      return closing(http::status::bad_request, "Transfer-Encoding 只能是最后的一个 chunked。");
    }
    // The framing is clear, but the body would reach the page still encoded.
    if (codings.size() != 1) {
      return closing(http::status::not_implemented, "本服务器只解得开单独的 chunked 传输编码。");
    }
  }
  return std::nullopt;
}

bool has_bare_line_feed(std::string_view framing) {
  for (std::size_t i = 0; i < framing.size(); ++i) {
    // A line feed at index 0 has no byte before it and counts as bare: "5\r\n" gives false, "5\n"
    // and "\n" give true.
    if (framing[i] == '\n' && (i == 0 || framing[i - 1] != '\r')) return true;
  }
  return false;
}

}  // namespace lanteva::server
