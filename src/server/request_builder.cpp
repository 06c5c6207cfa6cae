#include "server/request_builder.h"

#include "platform/gbk.h"
#include "server/header_parameters.h"
#include "server/multipart_form.h"

#include <iterator>

namespace lanteva::server {

void parse_url_encoded(std::string_view text, host::ValueCollection& into) {
  while (!text.empty()) {
    auto amp = text.find('&');
    auto pair = text.substr(0, amp);
    text = amp == std::string_view::npos ? std::string_view() : text.substr(amp + 1);
    if (pair.empty()) continue;
    auto equals = pair.find('=');
    if (equals == std::string_view::npos) {
      into.add(percent_decode_gbk(pair), "");
    } else {
      into.add(percent_decode_gbk(pair.substr(0, equals)), percent_decode_gbk(pair.substr(equals + 1)));
    }
  }
}

void parse_cookie_header(std::string_view header, host::ValueCollection& into) {
  while (!header.empty()) {
    auto semicolon = header.find(';');
    auto pair = trim_blanks(header.substr(0, semicolon));
    header = semicolon == std::string_view::npos ? std::string_view() : header.substr(semicolon + 1);
    auto equals = pair.find('=');
    if (pair.empty() || equals == 0) continue;
    if (equals == std::string_view::npos) {
      into.add(percent_decode_gbk(pair), "");
    } else {
      into.add(percent_decode_gbk(pair.substr(0, equals)), percent_decode_gbk(pair.substr(equals + 1)));
    }
  }
}

std::string host_name_of(std::string_view host_header) {
  auto host = trim_blanks(host_header);
  if (!host.empty() && host.front() == '[') {
    auto close = host.find(']');
    return std::string(host.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
  }
  return std::string(host.substr(0, host.find(':')));
}

namespace {

// "User-Agent" gives "HTTP_USER_AGENT", as page hosts name them.
std::string header_variable_name(std::string_view header) {
  std::string name = "HTTP_";
  for (char c : header) {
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
  return count == 0 ? 0 : count - 1;
}

void add_server_variables(const HttpRequest& request, const RequestTarget& target, const Peer& peer, bool over_tls,
                          host::ValueCollection& variables) {
  auto header = [&](http::field field) { return decode_gbk(view_of(request[field])); };
  constexpr std::size_t own_variables = 20;  // those set here, and the four a request may lack
  variables.reserve(own_variables + static_cast<std::size_t>(std::distance(request.begin(), request.end())));
  variables.set("REQUEST_METHOD", std::string(view_of(request.method_string())));
  variables.set("SERVER_PROTOCOL", request.version() == 10 ? "HTTP/1.0" : "HTTP/1.1");
  variables.set("SERVER_NAME", host_name_of(header(http::field::host)));
  variables.set("SERVER_PORT", std::to_string(peer.local_port));
  variables.set("SERVER_SOFTWARE", "lanteva");
  variables.set("HTTPS", over_tls ? "on" : "off");
  variables.set("LOCAL_ADDR", peer.local_address);
  variables.set("REMOTE_ADDR", peer.remote_address);
  variables.set("REMOTE_HOST", peer.remote_address);
  variables.set("REMOTE_PORT", std::to_string(peer.remote_port));
  variables.set("SCRIPT_NAME", target.path);
  variables.set("PATH_INFO", target.path);
  variables.set("URL", target.path);
  variables.set("QUERY_STRING", decode_gbk(target.query));
  variables.set("CONTENT_TYPE", header(http::field::content_type));
  variables.set("CONTENT_LENGTH", std::to_string(request.body().size()));
  for (const auto& field : request) {
    variables.set(header_variable_name(view_of(field.name_string())), decode_gbk(view_of(field.value())));
  }
  // Pages read these even when the browser sent none.
  for (const char* name : {"HTTP_REFERER", "HTTP_USER_AGENT", "HTTP_COOKIE", "HTTP_HOST"}) {
    if (!variables.has(name)) variables.set(name, "");
  }
}

}  // namespace

std::shared_ptr<host::Request> build_request(const HttpRequest& request, const RequestTarget& target, const Peer& peer,
                                             const BuildOptions& options) {
  auto content_type = view_of(request[http::field::content_type]);
  const bool url_encoded = header_main_value(content_type) == "application/x-www-form-urlencoded";
  const auto boundary = url_encoded ? std::nullopt : multipart_boundary(content_type);
  std::size_t keys = url_encoded_key_count(target.query);
  if (url_encoded) keys += url_encoded_key_count(request.body());
  if (boundary) keys += multipart_part_count(request.body(), *boundary);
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

  for (const auto& field : request) {
    if (field.name() == http::field::cookie) parse_cookie_header(view_of(field.value()), built->cookies);
  }
  add_server_variables(request, target, peer, options.over_tls, built->server_variables);
  return built;
}

}  // namespace lanteva::server
