// The address guard: what a fetch may connect to, checked on the address
// actually connected, before the connection is made.
#include "platform/http_client/address_guard.h"
#include "platform/http_client/http_client.h"
#include "support/fixture_http_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>

namespace lanteva::http_client {
namespace {

// Tries the text as IPv4 and then as IPv6; text that is neither fails the test. The family has to
// be set by hand because inet_pton() fills in only the address, and a plain sockaddr pointer says
// nothing else about its layout.
AddressKind kind_of(const char* text) {
  sockaddr_storage storage{};
  if (inet_pton(AF_INET, text, &reinterpret_cast<sockaddr_in*>(&storage)->sin_addr) == 1) {
    storage.ss_family = AF_INET;
  } else {
    EXPECT_EQ(inet_pton(AF_INET6, text, &reinterpret_cast<sockaddr_in6*>(&storage)->sin6_addr), 1) << text;
    storage.ss_family = AF_INET6;
  }
  return classify_address(reinterpret_cast<sockaddr*>(&storage));
}

TEST(AddressGuard, SortsAddressesIntoPublicPrivateAndForbidden) {
  const struct {
    const char* address;
    AddressKind kind;
  } cases[] = {
      {"93.184.216.34", AddressKind::public_address},    {"2606:4700::1111", AddressKind::public_address},
      {"172.32.0.1", AddressKind::public_address},       {"127.0.0.1", AddressKind::private_address},
      {"127.200.1.1", AddressKind::private_address},     {"10.1.2.3", AddressKind::private_address},
      {"172.16.0.1", AddressKind::private_address},      {"172.31.255.255", AddressKind::private_address},
      {"192.168.1.1", AddressKind::private_address},     {"::1", AddressKind::private_address},
      {"fd12:3456::1", AddressKind::private_address},    {"::ffff:10.0.0.1", AddressKind::private_address},
      {"169.254.169.254", AddressKind::forbidden},       {"169.254.1.1", AddressKind::forbidden},
      {"fe80::1", AddressKind::forbidden},               {"fd00:ec2::254", AddressKind::forbidden},
      {"::ffff:169.254.169.254", AddressKind::forbidden}, {"224.0.0.1", AddressKind::forbidden},
      {"ff02::1", AddressKind::forbidden},               {"0.0.0.0", AddressKind::forbidden},
      {"::", AddressKind::forbidden},                    {"255.255.255.255", AddressKind::forbidden},
  };
  for (const auto& c : cases) EXPECT_EQ(kind_of(c.address), c.kind) << c.address;
}

TEST(AddressGuard, RefusesLoopbackBeforeConnectingUnlessTheSettingAllowsIt) {
  test_support::FixtureHttpServer server;
  server.answer("/page", {200, "", "hello"});

  // A default policy does not allow private addresses, and the fixture server listens on one.
  const FetchReply refused = fetch(Method::get, server.url("/page"), FetchPolicy{});
  EXPECT_FALSE(refused.completed);
  // The failure has to name the setting that would let the fetch through.
  EXPECT_NE(refused.failure.find("fetch-private-addresses"), std::string::npos) << refused.failure;
  // The refusal comes before the server sees a request.
  EXPECT_EQ(server.requests(), 0);

  FetchPolicy allowed;
  allowed.allow_private_addresses = true;
  const FetchReply fetched = fetch(Method::get, server.url("/page"), allowed);
  EXPECT_TRUE(fetched.completed);
  EXPECT_EQ(fetched.body, "hello");
}

TEST(AddressGuard, ChecksTheAddressOfEveryRedirectAndRefusesOtherSchemes) {
  test_support::FixtureHttpServer server;
  server.answer("/to-metadata", {302, "Location: http://169.254.169.254/latest/meta-data/\r\n", ""});
  server.answer("/to-file", {302, "Location: file:///etc/passwd\r\n", ""});
  FetchPolicy allowed;
  // Needed for the first hop to the loopback server; it does not extend to forbidden addresses
  // such as the redirect's target.
  allowed.allow_private_addresses = true;

  const FetchReply metadata = fetch(Method::get, server.url("/to-metadata"), allowed);
  EXPECT_FALSE(metadata.completed);
  // The address in the message shows that the second hop was the one refused.
  EXPECT_NE(metadata.failure.find("169.254.169.254"), std::string::npos) << metadata.failure;
  EXPECT_FALSE(fetch(Method::get, server.url("/to-file"), allowed).completed);
  EXPECT_FALSE(fetch(Method::get, "file:///etc/passwd", allowed).completed);
  EXPECT_FALSE(fetch(Method::get, "gopher://127.0.0.1/", allowed).completed);
}

}  // namespace
}  // namespace lanteva::http_client
