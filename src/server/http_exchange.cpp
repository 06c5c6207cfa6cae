#include "server/http_exchange.h"

namespace lanteva::server {

TextReply plain_reply(http::status status, std::string text) {
  TextReply reply(status, 11);
  reply.set(http::field::content_type, "text/plain; charset=utf-8");
  reply.body() = std::move(text) + "\n";
  reply.prepare_payload();
  return reply;
}

}  // namespace lanteva::server
