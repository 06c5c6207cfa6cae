// Whether the client's own connection was TLS. This server speaks plain
// HTTP; TLS ends at a balancer in front of it, which says so in
// X-Forwarded-Proto. Only a balancer the settings name is believed, since
// anyone else could send the header too.
#pragma once

#include "server/http_exchange.h"

#include <string>
#include <vector>

namespace lanteva::server {

// trusted_proxies: the balancers' addresses as the peer address reads.
bool came_over_tls(const HttpRequest& request, const Peer& peer, const std::vector<std::string>& trusted_proxies);

// The visitor as the pages see it (REMOTE_ADDR, sign-in counts): from a
// trusted balancer, the address the last entry of its X-Forwarded-For
// names, when that is an IP address; from anyone else, the peer itself.
Peer client_peer(const HttpRequest& request, const Peer& peer, const std::vector<std::string>& trusted_proxies);

}  // namespace lanteva::server
