/*
 * Turns a received HTTP request into the host::Request that pages read. build_request first counts
 * the keys of query and form and throws when there are too many, then fills the query string, form
 * and cookies. The server variables are not made there: a copy of what they need goes along in a
 * ServerVariableSource, whose make builds them from that copy. The counting functions must follow
 * the parsers, or the limit would apply to a different number of keys than gets decoded.
 */
#include "server/request_builder.h"

#include "platform/gbk.h"
#include "platform/host/key_compare.h"
#include "server/header_parameters.h"
#include "server/multipart_form.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace lanteva::server {

// Cuts at each "&", then at the first "=" of the pair, so "a=b=c" gives the key "a" and the value
// "b=c". The cut comes before the decoding, so an encoded "%26" or "%3D" stays part of its key or
// value.
void parse_url_encoded(std::string_view text, host::ValueCollection& into) {
  while (!text.empty()) {
    auto amp = text.find('&');
    auto pair = text.substr(0, amp);
    text = amp == std::string_view::npos ? std::string_view() : text.substr(amp + 1);
    // Empty pairs add nothing: "a=1&&b=2" holds two keys. url_encoded_key_count skips them as
    // well.
    if (pair.empty()) continue;
    auto equals = pair.find('=');
    if (equals == std::string_view::npos) {
      // A key without "=" is kept with an empty value.
      into.add(percent_decode_gbk(pair), "");
    } else {
      into.add(percent_decode_gbk(pair.substr(0, equals)), percent_decode_gbk(pair.substr(equals + 1)));
    }
  }
}

// Works like parse_url_encoded, but cuts at ";" and trims the blanks around each pair, so that
// "a=1; b=2" gives the key "b" and not " b".
void parse_cookie_header(std::string_view header, host::ValueCollection& into) {
  while (!header.empty()) {
    auto semicolon = header.find(';');
    auto pair = trim_blanks(header.substr(0, semicolon));
    header = semicolon == std::string_view::npos ? std::string_view() : header.substr(semicolon + 1);
    auto equals = pair.find('=');
    // Unlike in a query string, a pair with nothing before its "=" is dropped.
    if (pair.empty() || equals == 0) continue;
    if (equals == std::string_view::npos) {
      into.add(percent_decode_gbk(pair), "");
    } else {
      into.add(percent_decode_gbk(pair.substr(0, equals)), percent_decode_gbk(pair.substr(equals + 1)));
    }
  }
}

// A bracketed IPv6 address has colons of its own, so it is cut at the "]" and not at the first
// colon. In "[::1]:80" the bracket closes at 4, and the 3 characters from 1 on are "::1". Without
// a closing bracket everything after the "[" is taken.
std::string host_name_of(std::string_view host_header) {
  auto host = trim_blanks(host_header);
  if (!host.empty() && host.front() == '[') {
    auto close = host.find(']');
    return std::string(host.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
  }
  // Without a colon find gives npos, and substr then keeps the whole name.
  return std::string(host.substr(0, host.find(':')));
}

namespace {

// Header fields become "HTTP_" variables: "User-Agent" gives
// "HTTP_USER_AGENT", as page hosts name them.
constexpr std::string_view header_prefix = "HTTP_";

std::string header_variable_name(std::string_view header) {
  std::string name(header_prefix);
  for (char c : header) {
    // Letters are raised by hand, which leaves bytes outside a-z as they are and does not depend
    // on the locale.
    if (c == '-') name += '_';
    else if (c >= 'a' && c <= 'z') name += static_cast<char>(c - 'a' + 'A');
    else name += c;
  }
  return name;
}

// The pairs an url-encoded text holds, as parse_url_encoded reads them.
std::size_t url_encoded_key_count(std::string_view text) {
  std::size_t count = 0;
  std::size_t start = 0;
  // For "a=1&&b=2" the pairs start at 0, 4 and 5; the one at 4 is empty, so the count is 2. The
  // bound includes text.size() because a trailing "&" puts start exactly there, where the last
  // pair is empty and not counted.
  while (start <= text.size()) {
    auto amp = text.find('&', start);
    auto end = amp == std::string_view::npos ? text.size() : amp;
    if (end > start) ++count;
    if (amp == std::string_view::npos) break;
    start = amp + 1;
  }
  return count;
}

// Parts of a multipart body: at most one per delimiter line.
std::size_t multipart_part_count(std::string_view body, std::string_view boundary) {
  const std::string delimiter = "--" + std::string(boundary);
  std::size_t count = 0;
  for (auto at = body.find(delimiter); at != std::string_view::npos; at = body.find(delimiter, at + delimiter.size())) {
    ++count;
  }
  // A part is read only when a delimiter stands before and after it, so n delimiters enclose at
  // most n - 1 parts: three give two. A delimiter text inside some content can only raise the
  // count. File parts count too, although they do not become form fields.
  return count == 0 ? 0 : count - 1;
}

// What the server variables are made of, copied from the request as sent
// (header values still in GBK) so that they can be made after it is gone.
struct SentRequest {
  std::string method;
  unsigned version = 11;
  std::string host;  // the first Host field
  std::string content_type;
  std::size_t body_bytes = 0;
  std::string path;
  std::string query;
  Peer peer;
  bool over_tls = false;
  // Each field's name and value in turn, as sent, one after another.
  struct Field {
    // Only lengths are kept; a reader finds each field by walking field_bytes from the start in
    // the same order.
    std::size_t name_bytes;
    std::size_t value_bytes;
  };
  std::string field_bytes = {};
  std::vector<Field> fields = {};
};

// Goes over the fields twice: the first pass adds up their lengths so that both buffers are
// reserved at full size, the second appends the bytes.
SentRequest sent_request_of(const HttpRequest& request, const RequestTarget& target, const Peer& peer, bool over_tls) {
  SentRequest sent{.method = std::string(view_of(request.method_string())),
                   .version = request.version(),
                   .host = std::string(view_of(request[http::field::host])),
                   .content_type = std::string(view_of(request[http::field::content_type])),
                   .body_bytes = request.body().size(),
                   .path = target.path,
                   .query = target.query,
                   .peer = peer,
                   .over_tls = over_tls};
  std::size_t bytes = 0;
  for (const auto& field : request) bytes += field.name_string().size() + field.value().size();
  sent.field_bytes.reserve(bytes);
  sent.fields.reserve(static_cast<std::size_t>(std::distance(request.begin(), request.end())));
  for (const auto& field : request) {
    sent.field_bytes += view_of(field.name_string());
    sent.field_bytes += view_of(field.value());
    sent.fields.push_back({field.name_string().size(), field.value().size()});
  }
  return sent;
}

// The variables every request has, in the order they are made, before
// those of the header fields.
struct OwnVariable {
  // A plain function pointer, which the lambdas below convert to because they capture nothing;
  // that lets the table be constexpr.
  std::string_view name;
  std::string (*value)(const SentRequest&);
};
// No name here starts with "HTTP_", the prefix that header fields get, so a header the browser
// sends cannot replace one of these values. CONTENT_LENGTH is the size of the body as held, not
// what a header claimed.
constexpr OwnVariable own_variables[] = {
    {"REQUEST_METHOD", [](const SentRequest& sent) { return sent.method; }},
    {"SERVER_PROTOCOL",
     [](const SentRequest& sent) { return std::string(sent.version == 10 ? "HTTP/1.0" : "HTTP/1.1"); }},
    {"SERVER_NAME", [](const SentRequest& sent) { return host_name_of(decode_gbk(sent.host)); }},
    {"SERVER_PORT", [](const SentRequest& sent) { return std::to_string(sent.peer.local_port); }},
    {"SERVER_SOFTWARE", [](const SentRequest&) { return std::string("lanteva"); }},
    {"HTTPS", [](const SentRequest& sent) { return std::string(sent.over_tls ? "on" : "off"); }},
    {"LOCAL_ADDR", [](const SentRequest& sent) { return sent.peer.local_address; }},
    {"REMOTE_ADDR", [](const SentRequest& sent) { return sent.peer.remote_address; }},
    {"REMOTE_HOST", [](const SentRequest& sent) { return sent.peer.remote_address; }},
    {"REMOTE_PORT", [](const SentRequest& sent) { return std::to_string(sent.peer.remote_port); }},
    {"SCRIPT_NAME", [](const SentRequest& sent) { return sent.path; }},
    {"PATH_INFO", [](const SentRequest& sent) { return sent.path; }},
    {"URL", [](const SentRequest& sent) { return sent.path; }},
    {"QUERY_STRING", [](const SentRequest& sent) { return decode_gbk(sent.query); }},
    {"CONTENT_TYPE", [](const SentRequest& sent) { return decode_gbk(sent.content_type); }},
    {"CONTENT_LENGTH", [](const SentRequest& sent) { return std::to_string(sent.body_bytes); }},
};

// Pages read these even when the browser sent none.
constexpr const char* defaulted_fields[] = {"HTTP_REFERER", "HTTP_USER_AGENT", "HTTP_COOKIE", "HTTP_HOST"};

// Owns its copy of the request, so make can run after the HttpRequest is gone.
class SentRequestVariables final : public host::ServerVariableSource {
 public:
  explicit SentRequestVariables(SentRequest sent) : sent_(std::move(sent)) {}

  // Answers from the key alone, without making the variables. True means only that the key is
  // possible: a key starting with "HTTP_" passes even when no such header was sent.
  bool may_hold(std::string_view key) const override {
    if (host::same_key(key.substr(0, header_prefix.size()), header_prefix)) return true;
    return std::any_of(std::begin(own_variables), std::end(own_variables),
                       [key](const OwnVariable& own) { return host::same_key(key, own.name); });
  }

  void make(host::ValueCollection& variables) const override {
    // An upper bound, since a defaulted field that was sent is counted twice.
    variables.reserve(std::size(own_variables) + sent_.fields.size() + std::size(defaulted_fields));
    for (const auto& own : own_variables) variables.set(std::string(own.name), own.value(sent_));
    std::string_view bytes = sent_.field_bytes;
    for (const auto& field : sent_.fields) {
      variables.set(header_variable_name(bytes.substr(0, field.name_bytes)),
                    decode_gbk(bytes.substr(field.name_bytes, field.value_bytes)));
      // Moves on to the next field: after "Host" with the value "a.cn", 4 + 4 = 8 bytes are
      // dropped.
      bytes.remove_prefix(field.name_bytes + field.value_bytes);
    }
    // Comes after the sent fields, so that the empty defaults fill gaps only.
    for (const char* name : defaulted_fields) {
      if (!variables.has(name)) variables.set(name, "");
    }
  }

 private:
  SentRequest sent_;
};

}  // namespace

std::shared_ptr<host::Request> build_request(const HttpRequest& request, const RequestTarget& target, const Peer& peer,
                                             const BuildOptions& options) {
  auto content_type = view_of(request[http::field::content_type]);
  const bool url_encoded = header_main_value(content_type) == "application/x-www-form-urlencoded";
  // Set only for a multipart body with a usable boundary. A body of another type adds no keys and
  // leaves the form empty.
  const auto boundary = url_encoded ? std::nullopt : multipart_boundary(content_type);
  std::size_t keys = url_encoded_key_count(target.query);
  if (url_encoded) keys += url_encoded_key_count(request.body());
  if (boundary) keys += multipart_part_count(request.body(), *boundary);
  // Exactly max_keys still passes: with the default, 1000 keys are accepted and 1001 throw.
  if (keys > options.max_keys) {
    throw TooManyKeys(keys, options.max_keys);
  }

  auto built = std::make_shared<host::Request>();
  parse_url_encoded(target.query, built->query_string);
  if (url_encoded) {
    parse_url_encoded(request.body(), built->form);
  } else if (boundary) {
    parse_multipart_fields(request.body(), *boundary, built->form);
  }

  // A request may carry several Cookie lines; the pairs of all of them go into the same
  // collection.
  for (const auto& field : request) {
    if (field.name() == http::field::cookie) parse_cookie_header(view_of(field.value()), built->cookies);
  }
  built->make_server_variables_from(
      std::make_unique<SentRequestVariables>(sent_request_of(request, target, peer, options.over_tls)));
  return built;
}

}  // namespace lanteva::server
