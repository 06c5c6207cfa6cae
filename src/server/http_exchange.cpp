/*
 * Makes a reply from the status alone; the text is ignored.
 */
#include "server/http_exchange.h"

#include "server/error_page.h"

namespace lanteva::server {

TextReply plain_reply(http::status status, std::string) { return error_reply(status); }

}  // namespace lanteva::server
