// Fetches on one thread share their connections, but never past the
// address guard and never with another fetch's cookies.
#include "platform/http_client/http_client.h"
#include "support/fixture_http_server.h"

#include <gtest/gtest.h>

namespace lanteva::http_client {
namespace {

using test_support::Connections;
using test_support::FixtureHttpServer;

// The policy for fetches from the fixture server; the flag decides whether its loopback address
// may be used.
FetchPolicy loopback(bool allowed) {
  FetchPolicy policy;
  policy.allow_private_addresses = allowed;
  policy.total_timeout = std::chrono::seconds(3);  // a wrongly kept connection fails fast, not after 90 s
  return policy;
}

TEST(KeptConnections, FetchesFromOneSiteGoOverOneConnection) {
  FixtureHttpServer server(Connections::kept_alive);
  server.answer("/a", {200, "", "first"});
  server.answer("/b", {200, "", "second"});
  const FetchPolicy policy = loopback(true);

  EXPECT_EQ(fetch(Method::get, server.url("/a"), policy).body, "first");
  EXPECT_EQ(fetch(Method::get, server.url("/b"), policy).body, "second");
  // A HEAD reply has no body, and the connection must stay usable after it too.
  EXPECT_TRUE(fetch(Method::head, server.url("/a"), policy).completed);
  EXPECT_EQ(server.requests(), 3);
  EXPECT_EQ(server.connections(), 1);
}

TEST(KeptConnections, AConnectionToALoopbackAddressServesNoFetchThatRefusesIt) {
  FixtureHttpServer server(Connections::kept_alive);
  server.answer("/a", {200, "", "page"});
  // Leaves an open connection to the server behind; without it the next fetch would have nothing
  // to reuse wrongly.
  ASSERT_EQ(fetch(Method::get, server.url("/a"), loopback(true)).body, "page");

  // A check made only while connecting would not run for a reused connection, so the stricter
  // policy must keep this fetch from taking the one left open.
  const FetchReply refused = fetch(Method::get, server.url("/a"), loopback(false));
  EXPECT_FALSE(refused.completed);
  EXPECT_NE(refused.failure.find("refused to connect to 127.0.0.1"), std::string::npos) << refused.failure;
  // Still the one request from the first fetch.
  EXPECT_EQ(server.requests(), 1);
}

TEST(KeptConnections, CookiesOfOneFetchAreNotSentByTheNext) {
  FixtureHttpServer server;
  // Path=/ makes the cookie valid for /look as well, so only separate cookies for each fetch keep
  // it out of the second request.
  server.answer("/set", {200, "Set-Cookie: visit=1; Path=/\r\n", "set"});
  server.answer("/look", {200, "", "look"});
  const FetchPolicy policy = loopback(true);

  ASSERT_TRUE(fetch(Method::get, server.url("/set"), policy).completed);
  ASSERT_TRUE(fetch(Method::get, server.url("/look"), policy).completed);
  EXPECT_EQ(server.last_request().find("visit=1"), std::string::npos) << server.last_request();
}

}  // namespace
}  // namespace lanteva::http_client
