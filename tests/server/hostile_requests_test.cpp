// Requests an attacker would send, through the real server: many keys,
// ambiguous framing, other methods and other sites' forms.
#include "frame/setup.h"
#include "server/loopback.h"
#include "support/test_databases.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace lanteva {
namespace {

using test_support::LoopbackOptions;
using test_support::LoopbackServer;
using test_support::RawConnection;
using test_support::text_of_gbk;
using test_support::Visitor;
using namespace std::chrono_literals;
namespace http = boost::beast::http;

// Atomic because page workers raise it while the test's thread reads and resets it. It is shared
// by the whole process, so a test sets it to zero before relying on it.
std::atomic<int> pages_run{0};

// "keys=N" for the form it was given, at a public and a back-office address.
const Registry& counting_registry() {
  static const Registry registry = [] {
    Registry r;
    // The counter goes up before anything is written, so a zero shows that the page never began,
    // whatever the client received. Only form keys are reported, not those of the query.
    r.add_method("count_keys", [](setup& page, Arguments&) {
      ++pages_run;
      page.Response->Write("keys=" + std::to_string(page.Request->form.size()));
      return Variant();
    });
    r.page("/count.asp", "count_keys");
    r.page("/vemo/admin_denglu/count.asp", "count_keys");
    return r;
  }();
  return registry;
}

class HostileRequestsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoopbackOptions options;
    // Large enough for the form of 80,000 keys, which is about 700 KB, so that the key limit
    // refuses it and not the body limit.
    options.max_body_bytes = 2 * 1024 * 1024;
    scratch = test_support::ScratchDatabase::create(test_support::TestEngine::sqlite);
    server = std::make_unique<LoopbackServer>(counting_registry(), scratch->connection_string(), options);
  }

  // One connection for each call, read until the server closes it or 3 seconds pass. A request
  // that would be kept alive needs Connection: close.
  std::string exchange(const std::string& bytes) {
    RawConnection connection(server->port());
    connection.write(bytes);
    return connection.read_all(3s);
  }

  std::unique_ptr<test_support::ScratchDatabase> scratch;
  std::unique_ptr<LoopbackServer> server;
};

// The names are all different: keys_body(3) gives k0=v&k1=v&k2=v.
std::string keys_body(int keys) {
  std::string body;
  for (int i = 0; i < keys; ++i) body += (i ? "&k" : "k") + std::to_string(i) + "=v";
  return body;
}

TEST_F(HostileRequestsTest, AFormOfEightyThousandKeysIsRefusedQuicklyAndAThousandIsRead) {
  Visitor v(server->port());
  auto started = std::chrono::steady_clock::now();
  auto refused = v.post("/count.asp", keys_body(80'000));
  EXPECT_EQ(refused.result_int(), 413);
  EXPECT_NE(text_of_gbk(refused).find("请求中有 80000 个查询和表单项，超过了 1000 个的上限。"), std::string::npos)
      << text_of_gbk(refused);
  // The bound covers building, sending and refusing the form, so key handling whose cost grew with
  // the square of the count would be likely to show.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);

  // Two query keys and 999 form keys make 1001, one over the limit, while 1000 in the form alone
  // is still read.
  auto query_and_form = v.post("/count.asp?a=1&b=2", keys_body(999));
  EXPECT_EQ(query_and_form.result_int(), 413) << "query keys count too";
  auto read = v.post("/count.asp", keys_body(1000));
  EXPECT_EQ(read.result_int(), 200);
  EXPECT_EQ(read.body(), "keys=1000");
}

TEST_F(HostileRequestsTest, AmbiguousFramingIsRefusedAndClosesTheConnection) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* status_line;
  };
  // A complete second request placed after the doubtful body. If the server chose one reading of
  // the framing and went on, this would be answered as a request of its own.
  const std::string smuggled = "GET /count.asp HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  for (const Case& c : {
           Case{"xchunked", "POST /count.asp HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: xchunked\r\n\r\n" + smuggled,
                "HTTP/1.1 400 Bad Request\r\n"},
           Case{"chunked, identity",
                "POST /count.asp HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked, identity\r\n\r\n" + smuggled,
                "HTTP/1.1 400 Bad Request\r\n"},
           Case{"chunked twice",
                "POST /count.asp HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n"
                "Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n" + smuggled,
                "HTTP/1.1 400 Bad Request\r\n"},
           Case{"with Content-Length",
                "POST /count.asp HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n"
                "0\r\n\r\n" + smuggled,
                "HTTP/1.1 400 Bad Request\r\n"},
           Case{"bare LF chunks",
                "POST /count.asp HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n3\na=1\n0\n\n",
                "HTTP/1.1 400 Bad Request\r\n"},
           Case{"no Host", "GET /count.asp HTTP/1.1\r\n\r\n", "HTTP/1.1 400 Bad Request\r\n"},
           Case{"two Hosts", "GET /count.asp HTTP/1.1\r\nHost: 127.0.0.1\r\nHost: evil.example\r\n\r\n",
                "HTTP/1.1 400 Bad Request\r\n"},
           Case{"PUT", "PUT /count.asp HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 3\r\n\r\na=1",
                "HTTP/1.1 405 Method Not Allowed\r\n"},
           Case{"DELETE", "DELETE /count.asp HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", "HTTP/1.1 405 Method Not Allowed\r\n"},
       }) {
    // Reset for each case, so that a page run is blamed on the request that caused it.
    pages_run = 0;
    auto started = std::chrono::steady_clock::now();
    std::string answer = exchange(c.bytes);
    EXPECT_TRUE(answer.starts_with(c.status_line)) << c.what << ": " << answer;
    EXPECT_NE(answer.find("Connection: close\r\n"), std::string::npos) << c.what;
    // The search starts at 1 to pass over the answer's own status line; a further one would mean
    // that the trailing bytes were served.
    EXPECT_EQ(answer.find("HTTP/1.1", 1), std::string::npos) << c.what << ": nothing read as a second request";
    EXPECT_EQ(pages_run, 0) << c.what;
    // exchange gives up after 3 seconds, so ending within 2 shows that the server answered and
    // closed by itself.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s) << c.what << ": answered, not timed out";
  }
  // The counterpart that must work: one well-formed chunk of 3 bytes, a=1, makes a form of one
  // key. The capital letter is deliberate, since coding names ignore case.
  std::string chunked = exchange(
      "POST /count.asp HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
      "Transfer-Encoding: Chunked\r\nConnection: close\r\n\r\n3\r\na=1\r\n0\r\n\r\n");
  EXPECT_TRUE(chunked.starts_with("HTTP/1.1 200 OK\r\n")) << chunked;
  EXPECT_TRUE(chunked.ends_with("keys=1")) << chunked;
}

TEST_F(HostileRequestsTest, TransferCodingsOtherThanChunkedAreNotImplemented) {
  // In these requests chunked comes last, so the end of the body is clear and only the other
  // coding is unsupported. That makes it 501, where "chunked, identity" in the test before gets
  // 400.
  const std::string form = "POST /count.asp HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                           "Content-Type: application/x-www-form-urlencoded\r\n";
  for (const char* codings : {"Transfer-Encoding: gzip, chunked\r\n", "Transfer-Encoding: identity, chunked\r\n",
                              "Transfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n"}) {
    pages_run = 0;
    std::string answer = exchange(form + codings + "\r\n3\r\na=1\r\n0\r\n\r\n");
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 501 Not Implemented\r\n")) << codings << answer;
    EXPECT_NE(answer.find("Connection: close\r\n"), std::string::npos) << codings;
    EXPECT_EQ(pages_run, 0) << codings;
  }
}

// Needs server names of its own and so builds its own server instead of using the fixture. The
// scratch database is declared first, to be destroyed after the server.
TEST(ServerNamesTest, AHostOutsideTheServerNamesIsMisdirected) {
  LoopbackOptions options;
  options.server_names = {"www.example.com", "[::1]"};
  auto scratch = test_support::ScratchDatabase::create(test_support::TestEngine::sqlite);
  LoopbackServer server(counting_registry(), scratch->connection_string(), options);
  struct Case {
    const char* host;
    int status;
  };
  // Letter case and port are ignored, but the name must match as a whole: neither a longer name
  // that starts with an allowed one nor its parent domain gets through.
  for (const Case& c : {Case{"www.example.com", 200}, Case{"WWW.Example.COM:8080", 200}, Case{"[::1]:80", 200},
                        Case{"127.0.0.1", 421}, Case{"attacker.example", 421}, Case{"www.example.com.evil", 421},
                        Case{"example.com", 421}}) {
    pages_run = 0;
    Visitor v(server.port());
    v.host = c.host;
    auto answer = v.get("/count.asp");
    EXPECT_EQ(answer.result_int(), c.status) << c.host;
    EXPECT_EQ(pages_run, c.status == 200 ? 1 : 0) << c.host;
  }
  // Sends no Host at all, and is served even though a list of names is set.
  RawConnection old_client(server.port());
  old_client.write("GET /count.asp HTTP/1.0\r\n\r\n");
  EXPECT_TRUE(old_client.read_all().starts_with("HTTP/1.1 200 OK\r\n")) << "HTTP/1.0 may leave Host out";
}

TEST_F(HostileRequestsTest, AnyRequestWithABodyFromAnotherOriginIsRefusedAtTheBackOffice) {
  Visitor v(server->port());
  pages_run = 0;
  // The method is judged before the origin: PUT gets 405 although its origin is foreign too, while
  // GET, an allowed method, gets as far as the origin check and its 403.
  auto put = v.send(http::verb::put, "/vemo/admin_denglu/count.asp", "a=1", {{"Origin", "http://evil.example"}});
  EXPECT_EQ(put.result_int(), 405);
  EXPECT_EQ(put[http::field::allow], "GET, HEAD, POST");
  auto get_with_body =
      v.send(http::verb::get, "/vemo/admin_denglu/count.asp", "a=1", {{"Origin", "http://evil.example"}});
  EXPECT_EQ(get_with_body.result_int(), 403);
  EXPECT_EQ(pages_run, 0);
}

TEST_F(HostileRequestsTest, BackOfficeRepliesAreNeitherCachedNorFramed) {
  Visitor v(server->port());
  // No one is signed in, so this is the gate's own redirect; it must carry the headers just as a
  // page would.
  auto gate = v.get("/vemo/admin_denglu/count.asp");
  EXPECT_EQ(gate.result_int(), 302);
  EXPECT_EQ(gate[http::field::cache_control], "no-store");
  EXPECT_EQ(gate["X-Frame-Options"], "SAMEORIGIN");
  auto sign_in = v.get("/vemo/admin_denglu/login.asp");
  EXPECT_EQ(sign_in[http::field::cache_control], "no-store");
  auto public_page = v.get("/count.asp");
  // A field that is absent reads as an empty string, so this says that the public page sets no
  // Cache-Control.
  EXPECT_EQ(public_page[http::field::cache_control], "");
}

// 2,000 visitors without a cookie, four arriving at a time.
TEST_F(HostileRequestsTest, CookielessBackOfficeRequestsStoreNoSession) {
  // Compared with the count at the start, not with zero, so sessions that exist already do not
  // matter.
  const auto before = server->session_count();
  constexpr int clients = 4, per_client = 500;
  std::atomic<int> redirected{0};
  std::vector<std::thread> threads;
  for (int c = 0; c < clients; ++c) {
    // Captures the test's locals by reference, which holds because the threads are joined before
    // those locals go out of scope.
    threads.emplace_back([&] {
      for (int i = 0; i < per_client; ++i) {
        RawConnection connection(server->port());
        connection.write("GET /vemo/admin_denglu/count.asp HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
        // A thread stops at its first wrong answer. The total then falls short of 4 * 500 = 2000,
        // and the main thread reports it after the join.
        if (!connection.read_all().starts_with("HTTP/1.1 302")) return;
        ++redirected;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(redirected.load(), clients * per_client);
  EXPECT_EQ(server->session_count(), before);
}

}  // namespace
}  // namespace lanteva
