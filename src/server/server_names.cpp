/*
 * Decides whether a request's Host is on the configured list by reducing both sides to a bare name
 * and comparing them without regard to case.
 */
#include "server/server_names.h"

#include "server/header_parameters.h"

namespace lanteva::server {

namespace {

// "name:port" or "[v6]:port" to the bare name.
std::string_view name_of(std::string_view host) {
  // Brackets are looked at before the colon, since an IPv6 address has colons of its own:
  // "[::1]:8080" gives "::1", "example.com:80" gives "example.com".
  host = trim_blanks(host);
  if (host.starts_with('[')) {
    auto close = host.find(']');
    return close == std::string_view::npos ? host : host.substr(1, close - 1);
  }
  return host.substr(0, host.find(':'));
}

// For list entries: no port is cut here, so a bare "::1" keeps its colons.
std::string_view without_brackets(std::string_view name) {
  if (name.size() >= 2 && name.front() == '[' && name.back() == ']') return name.substr(1, name.size() - 2);
  return name;
}

}  // namespace

bool is_served_host(const http::request_header<>& head, const std::vector<std::string>& names) {
  auto host = head.find(http::field::host);
  if (names.empty() || host == head.end()) return true;
  auto name = name_of(view_of(host->value()));
  for (const auto& served : names) {
    if (equals_nocase(name, without_brackets(trim_blanks(served)))) return true;
  }
  return false;
}

}  // namespace lanteva::server
