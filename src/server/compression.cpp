/*
 * Decides whether a text reply is worth compressing and gzips it with zlib. What the client
 * accepts is worked out from the request by takes_gzip; compress_for gets such an answer as a
 * plain bool, tests the reply's size and type, and replaces the body only when both sides agree.
 */
#include "server/compression.h"

#include "server/header_parameters.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <stdexcept>

namespace lanteva::server {

namespace {

// A page is compressed as it goes out, once per request: the fastest level
// gives most of the gain.
constexpr int page_level = 1;

// A q of 0 refuses the coding; no q is 1.
bool accepted(std::string_view item) {
  auto q = header_parameter(item, "q");
  // strtod gives 0 for text that is no number, so an unreadable q refuses the coding just as "q=0"
  // does; "q=0.5" accepts it.
  return !q || std::strtod(q->c_str(), nullptr) > 0;
}

}  // namespace

bool compressible_type(std::string_view content_type) {
  std::string type = header_main_value(content_type);
  static constexpr std::array<std::string_view, 4> others = {"application/javascript", "application/json",
                                                             "application/xml", "image/svg+xml"};
  return type.starts_with("text/") || std::find(others.begin(), others.end(), type) != others.end();
}

bool takes_gzip(const HttpRequest& request) {
  if (request.version() < 11) return false;
  std::string_view value = view_of(request[http::field::accept_encoding]);
  std::optional<bool> gzip_named, any_named;
  while (!value.empty()) {
    auto comma = value.find(',');
    std::string_view item = value.substr(0, comma);
    // Without a comma the item was the whole rest, and the empty value ends the loop.
    value = comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
    std::string coding = header_main_value(item);
    if (coding == "gzip" || coding == "x-gzip") gzip_named = accepted(item);
    if (coding == "*") any_named = accepted(item);
  }
  // A coding named outright beats "*" wherever it stands: "*, gzip;q=0" gives false, "*;q=0.5"
  // alone gives true, and naming neither gives false.
  return gzip_named.value_or(any_named.value_or(false));
}

std::string gzip(std::string_view bytes, int level) {
  z_stream stream{};
  constexpr int gzip_window = 15 + 16;  // 16: a gzip wrapper rather than zlib's
  if (deflateInit2(&stream, level, Z_DEFLATED, gzip_window, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("gzip: zlib could not start: out of memory");
  }
  // deflateBound is the most the stream can need, so a single deflate call with Z_FINISH can
  // complete it.
  std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  int result = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  // Ended before the result is tested, so zlib's memory is freed on the throwing path too.
  deflateEnd(&stream);
  if (result != Z_STREAM_END) throw std::runtime_error("gzip: zlib did not finish the stream");
  return out;
}

void compress_for(bool request_takes_gzip, TextReply& reply) {
  if (reply.body().size() < smallest_compressed_reply || !compressible_type(view_of(reply[http::field::content_type]))) {
    return;
  }
  // Set on the plain reply as well: a cache must know that the other form exists before it serves
  // this one to a different client.
  reply.set(http::field::vary, "Accept-Encoding");
  if (!request_takes_gzip) return;
  reply.body() = gzip(reply.body(), page_level);
  reply.set(http::field::content_encoding, "gzip");
}

}  // namespace lanteva::server
