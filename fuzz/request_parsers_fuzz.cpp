// The parsers that read what a visitor sends, before any gate: the request
// head as the transport checks it, the address, query, form and cookies.
#include "platform/host/request.h"
#include "server/multipart_form.h"
#include "server/request_builder.h"
#include "server/request_framing.h"
#include "server/request_target.h"

#include <boost/beast/http.hpp>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace http = boost::beast::http;
using namespace lanteva;

// Feeds one input to each parser in turn. The results are thrown away, so a run shows only crashes
// and exceptions that nothing catches.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);

  http::request_parser<http::string_body> parser;
  // Without eager, put stops once the head is complete and leaves the body unread, so a message
  // with a body would not be done after this one call.
  parser.eager(true);
  boost::beast::error_code ec;
  parser.put(boost::asio::buffer(data, size), ec);
  // Asks the parser and not ec, since a message whose body fails or is cut short still has a
  // complete head to check.
  if (parser.is_header_done()) {
    (void)server::refusal_of_head(parser.get());
    if (parser.is_done()) {
      auto request = parser.release();
      if (auto target = server::split_target(server::view_of(request.target()))) {
        try {
          (void)server::build_request(request, *target, server::Peer{"127.0.0.1", 1, "127.0.0.1", 2});
        } catch (const server::TooManyKeys&) {
        }
      }
    }
  }
  (void)server::has_bare_line_feed(bytes);

  host::ValueCollection values;
  server::parse_url_encoded(bytes, values);
  server::parse_cookie_header(bytes, values);
  server::parse_multipart_fields(bytes, "b", values);
  // The fixed boundary above reaches the field parser with any input; here the same bytes must
  // first yield a boundary of their own.
  if (auto boundary = server::multipart_boundary(bytes)) server::parse_multipart_fields(bytes, *boundary, values);
  (void)server::host_name_of(bytes);
  return 0;
}
