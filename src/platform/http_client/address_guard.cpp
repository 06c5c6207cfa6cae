/*
 * Sorts a socket address into public, private or forbidden by its numeric range, and words the
 * message for a refusal. The HTTP client asks for the kind before it opens a socket, and for the
 * message only when its policy does not allow that kind. IPv4 is compared as one 32-bit number in
 * host order, IPv6 byte by byte. An IPv4 or IPv6 address that matches no listed range counts as
 * public.
 */
#include "platform/http_client/address_guard.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstdint>
#include <cstring>

namespace lanteva::http_client {

namespace {

AddressKind classify_v4(std::uint32_t a) {
  const auto in = [a](std::uint32_t net, int bits) { return (a >> (32 - bits)) == (net >> (32 - bits)); };
  if (in(0x00000000, 8)) return AddressKind::forbidden;        // 0/8 "this network", unspecified
  if (in(0xA9FE0000, 16)) return AddressKind::forbidden;       // 169.254/16 link-local, metadata
  if (in(0xE0000000, 4)) return AddressKind::forbidden;        // 224/4 multicast
  if (a == 0xFFFFFFFF) return AddressKind::forbidden;          // broadcast
  if (in(0x7F000000, 8) || in(0x0A000000, 8) || in(0xAC100000, 12) || in(0xC0A80000, 16) ||
      in(0x64400000, 10)) {                                    // 100.64/10 carrier-grade NAT
    return AddressKind::private_address;
  }
  return AddressKind::public_address;
}

std::uint32_t v4_at(const unsigned char* bytes) {
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
         std::uint32_t{bytes[3]};
}

AddressKind classify_v6(const unsigned char* b) {
  static const unsigned char unspecified[16] = {};
  static const unsigned char loopback[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  static const unsigned char v4_mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
  // fd00:ec2::254, the cloud metadata service's IPv6 address.
  static const unsigned char metadata[16] = {0xFD, 0, 0x0E, 0xC2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x02, 0x54};
  if (std::memcmp(b, unspecified, 16) == 0) return AddressKind::forbidden;
  // Must come before the fc00::/7 test, which this address also matches: there it would be merely
  // private, and a policy can allow that.
  if (std::memcmp(b, metadata, 16) == 0) return AddressKind::forbidden;
  if (std::memcmp(b, loopback, 16) == 0) return AddressKind::private_address;
  if (std::memcmp(b, v4_mapped, 12) == 0) return classify_v4(v4_at(b + 12));
  // The mask keeps the top two bits of the second byte, so fe80 to febf match.
  if (b[0] == 0xFE && (b[1] & 0xC0) == 0x80) return AddressKind::forbidden;  // fe80::/10 link-local
  if (b[0] == 0xFF) return AddressKind::forbidden;                          // ff00::/8 multicast
  if ((b[0] & 0xFE) == 0xFC) return AddressKind::private_address;           // fc00::/7 unique local
  return AddressKind::public_address;
}

}  // namespace

AddressKind classify_address(const sockaddr* address) {
  if (address->sa_family == AF_INET) {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
    // The ranges are written in host order, while the socket structure holds network order.
    return classify_v4(ntohl(v4->sin_addr.s_addr));
  }
  if (address->sa_family == AF_INET6) {
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
    return classify_v6(v6->sin6_addr.s6_addr);
  }
  return AddressKind::forbidden;  // no other family reaches a web server
}

std::string address_text(const sockaddr* address) {
  // The "?" stands when the family is neither IPv4 nor IPv6; the buffer fits the longer IPv6 form.
  char text[INET6_ADDRSTRLEN] = "?";
  if (address->sa_family == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
  } else if (address->sa_family == AF_INET6) {
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text, sizeof text);
  }
  return text;
}

std::string refusal_for(const sockaddr* address, AddressKind kind) {
  const std::string text = address_text(address);
  // Only a private address can be let through by a setting, so only its message names one.
  if (kind == AddressKind::private_address) {
    return "refused to connect to " + text +
           ": loopback and private addresses are not fetched unless the setting fetch-private-addresses is on";
  }
  return "refused to connect to " + text + ": link-local, metadata, multicast and unspecified addresses are never fetched";
}

}  // namespace lanteva::http_client
