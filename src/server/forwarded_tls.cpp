#include "server/forwarded_tls.h"

#include "server/header_parameters.h"

#include <algorithm>

namespace lanteva::server {

bool came_over_tls(const HttpRequest& request, const Peer& peer, const std::vector<std::string>& trusted_proxies) {
  if (std::find(trusted_proxies.begin(), trusted_proxies.end(), peer.remote_address) == trusted_proxies.end()) {
    return false;
  }
  // Balancers in a row append; the last entry is the one ours wrote.
  auto value = view_of(request["X-Forwarded-Proto"]);
  auto comma = value.rfind(',');
  auto last = trim_blanks(comma == std::string_view::npos ? value : value.substr(comma + 1));
  return equals_nocase(last, "https");
}

}  // namespace lanteva::server
