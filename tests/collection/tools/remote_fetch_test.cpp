// Pages fetched from a real HTTP server on loopback and decoded by the
// charset their answer names.
#include "collection/tools/remote_fetch.h"
#include "support/fixture_http_server.h"

#include <gtest/gtest.h>

namespace lanteva::collection {
namespace {

using test_support::CannedReply;
using test_support::FixtureHttpServer;

// The fixture server listens on loopback, a private address, so a fetch in these tests needs this
// permission. Everything else in the policy keeps its default; a test that needs a size cap or a
// deadline takes a non-const copy and sets that field itself.
http_client::FetchPolicy loopback_allowed() {
  http_client::FetchPolicy policy;
  policy.allow_private_addresses = true;
  return policy;
}

TEST(GetRemoteData, DecodesGbkUtf8AndBig5PagesByTheCharsetTheirAnswerNames) {
  FixtureHttpServer server;
  // "镕" (E9 46) is in GBK but not in GB2312: a "gb2312" page must still read it.
  server.answer("/gb2312", {200, "Content-Type: text/html; charset=gb2312\r\n", "<p>\xD6\xD0\xCE\xC4\xE9\x46</p>"});
  // The charset value is quoted here and the body starts with the UTF-8 byte order mark EF BB BF.
  // The expected text holds neither quotes nor mark, so both must be dropped.
  server.answer("/utf8", {200, "Content-Type: text/html; charset=\"UTF-8\"\r\n", "\xEF\xBB\xBF<p>\xE4\xB8\xAD\xE6\x96\x87</p>"});
  server.answer("/big5", {200, "Content-Type: text/html;charset=big5; x=1\r\n", "<p>\xA4\xA4\xA4\xE5</p>"});
  // The literal is split because "\xFFb" would be read as one longer hex escape.
  server.answer("/bad-utf8", {200, "Content-Type: text/html; charset=utf-8\r\n", "a\xFF" "b"});
  const auto policy = loopback_allowed();

  // The fallback charset in the second argument differs from the one in the header, so the right
  // text comes out only if the header wins.
  EXPECT_EQ(get_remote_data(server.url("/gb2312"), "utf-8", policy), "<p>中文镕</p>");
  EXPECT_EQ(get_remote_data(server.url("/utf8"), "gb2312", policy), "<p>中文</p>");
  EXPECT_EQ(get_remote_data(server.url("/big5"), "", policy), "<p>中文</p>");
  // FF cannot occur in UTF-8. It turns into U+FFFD, the bytes EF BF BD, and the letters around it
  // survive.
  EXPECT_EQ(get_remote_data(server.url("/bad-utf8"), "", policy), "a\xEF\xBF\xBD" "b");
}

TEST(GetRemoteData, FallsBackToTheGivenCharsetThenGbk) {
  FixtureHttpServer server;
  server.answer("/unlabelled", {200, "Content-Type: text/html\r\n", "\xE4\xB8\xAD"});
  // "utf-9" names no charset, so the label is passed over as if absent. D6 D0 is 中 in GBK.
  server.answer("/misspelt", {200, "Content-Type: text/html; charset=utf-9\r\n", "\xD6\xD0"});
  const auto policy = loopback_allowed();

  EXPECT_EQ(get_remote_data(server.url("/unlabelled"), "utf-8", policy), "中");
  EXPECT_EQ(get_remote_data(server.url("/misspelt"), "", policy), "中");  // GB2312 by default, read as GBK
  // An unknown fallback is passed over as well, which leaves GBK as the last resort.
  EXPECT_EQ(get_remote_data(server.url("/misspelt"), "nonsense", policy), "中");
}

TEST(GetRemoteData, DecodesUpToStatus300AndGivesNothingAboveOrOnFailure) {
  FixtureHttpServer server;
  server.answer("/300", {300, "", "choices"});
  server.answer("/500", {500, "", "broken"});
  const auto policy = loopback_allowed();

  EXPECT_EQ(get_remote_data(server.url("/300"), "", policy), "choices");
  EXPECT_EQ(get_remote_data(server.url("/500"), "", policy), "");
  EXPECT_EQ(get_remote_data(server.url("/missing"), "", policy), "");
  // Nothing is expected to listen on port 1, so this is a failed connection and not an error
  // status.
  EXPECT_EQ(get_remote_data("http://127.0.0.1:1/", "", policy), "");
}

TEST(GetRemoteData, FollowsRedirectsWithABlankInTheNewAddressEncoded) {
  FixtureHttpServer server;
  server.answer("/old", {302, "Location: /new page\r\n", ""});
  // The target is registered only under its encoded name, so "moved" comes back only if the
  // redirect is followed and the blank became %20.
  server.answer("/new%20page", {200, "Content-Type: text/plain; charset=utf-8\r\n", "moved"});
  EXPECT_EQ(get_remote_data(server.url("/old"), "", loopback_allowed()), "moved");
}

TEST(GetRemoteData, RefusesAnAnswerLargerThanTheCap) {
  FixtureHttpServer server;
  server.answer("/big", {200, "", std::string(2048, 'x')});
  auto policy = loopback_allowed();
  policy.max_body_bytes = 1024;
  // The 2048 bytes exceed the cap of 1024, and the result is empty, not the first 1024 bytes.
  EXPECT_EQ(get_remote_data(server.url("/big"), "", policy), "");
}

TEST(GetRemoteData, StopsAtThePagesDeadlineAndFetchesNothingAfterIt) {
  FixtureHttpServer server;
  // The last value is a pause between bytes: 100 bytes at 100 ms each would take about ten
  // seconds.
  server.answer("/slow", {200, "", std::string(100, 'x'), std::chrono::milliseconds(100)});
  server.answer("/ok", {200, "", "page"});
  auto policy = loopback_allowed();
  // The deadline is held by a shared pointer, so copies of the policy run against the same one.
  policy.deadline = std::make_shared<http_client::FetchDeadline>(std::chrono::milliseconds(150));

  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(get_remote_data(server.url("/slow"), "", policy), "");
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
  EXPECT_TRUE(policy.deadline_reached());

  // An unchanged request count after the deadline shows that both calls gave up before they
  // reached the server.
  const int asked = server.requests();
  EXPECT_EQ(get_remote_data(server.url("/ok"), "", policy), "");
  EXPECT_FALSE(check_http(server.url("/ok"), policy));
  EXPECT_EQ(server.requests(), asked);
}

TEST(CheckHttp, IsTrueOnlyBelowStatus300) {
  FixtureHttpServer server;
  server.answer("/ok", {200, "", "page"});
  server.answer("/300", {300, "", "choices"});
  const auto policy = loopback_allowed();

  EXPECT_TRUE(check_http(server.url("/ok"), policy));
  // Status 300 is where the two functions part: get_remote_data still returns its body, check_http
  // already says no.
  EXPECT_FALSE(check_http(server.url("/300"), policy));
  EXPECT_FALSE(check_http(server.url("/missing"), policy));
}

}  // namespace
}  // namespace lanteva::collection
