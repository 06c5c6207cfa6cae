/*
 * Works out what a balancer reports about the client behind it. Both functions first look the
 * peer's address up in the configured list, then read the last entry of a forwarding header. Pass
 * came_over_tls the socket's own peer: the result of client_peer carries the visitor's address,
 * which would normally not be in the list.
 */
#include "server/forwarded_tls.h"

#include "server/header_parameters.h"

#include <boost/asio/ip/address.hpp>

#include <algorithm>

namespace lanteva::server {

namespace {

// Compares text exactly, so a second spelling of the same address does not match.
bool trusted(const Peer& peer, const std::vector<std::string>& trusted_proxies) {
  return std::find(trusted_proxies.begin(), trusted_proxies.end(), peer.remote_address) != trusted_proxies.end();
}

}  // namespace

Peer client_peer(const HttpRequest& request, const Peer& peer, const std::vector<std::string>& trusted_proxies) {
  if (!trusted(peer, trusted_proxies)) return peer;
  auto value = view_of(request["X-Forwarded-For"]);
  auto comma = value.rfind(',');
  auto last = trim_blanks(comma == std::string_view::npos ? value : value.substr(comma + 1));
  boost::system::error_code invalid;
  const auto address = boost::asio::ip::make_address(std::string(last), invalid);
  if (invalid) return peer;
  // Only the remote address is replaced, by its normalized text; the ports and local address stay
  // those of the balancer's connection.
  Peer client = peer;
  client.remote_address = address.to_string();
  return client;
}

bool came_over_tls(const HttpRequest& request, const Peer& peer, const std::vector<std::string>& trusted_proxies) {
  if (!trusted(peer, trusted_proxies)) return false;
  // Balancers in a row append; the last entry is the one ours wrote.
  auto value = view_of(request["X-Forwarded-Proto"]);
  auto comma = value.rfind(',');
  auto last = trim_blanks(comma == std::string_view::npos ? value : value.substr(comma + 1));
  return equals_nocase(last, "https");
}

}  // namespace lanteva::server
