// Which addresses a remote fetch may connect to. Fetched addresses come
// from staff input and from foreign pages, so without this a page could
// make the server read its own network (cloud metadata, databases, admin
// ports) and publish the answer.
#pragma once

#include <string>
#include <sys/socket.h>

namespace lanteva::http_client {

enum class AddressKind {
  public_address,
  private_address,  // loopback and private ranges: only when the site allows them
  forbidden,        // link-local, cloud metadata, multicast, broadcast, unspecified
};

AddressKind classify_address(const sockaddr* address);

// The address as text, for messages ("10.0.0.1", "fe80::1").
std::string address_text(const sockaddr* address);

// The message for a refused address, saying what to change when it can be.
std::string refusal_for(const sockaddr* address, AddressKind kind);

}  // namespace lanteva::http_client
