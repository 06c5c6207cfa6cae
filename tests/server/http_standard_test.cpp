// Every kind of answer read by a strict client: status line, Date, exact
// framing, no body on HEAD, pipelined answers in order, and HTTP/1.0
// clients answered in HTTP/1.1 with their own semantics.
#include "frame/setup.h"
#include "server/loopback.h"
#include "server/strict_http.h"
#include "support/test_databases.h"

#include <gtest/gtest.h>

#include <fstream>

namespace lanteva {
namespace {

using test_support::LoopbackServer;
using test_support::RawConnection;
using test_support::read_strictly;
using test_support::StrictAnswer;
using namespace std::chrono_literals;

// Sends raw request bytes to a real server on a loopback socket and checks each answer through a
// strict reader, so a fault in the framing fails a test even when status and text are right. The
// registry built here gives the fixture's server one plain page, one that redirects and one that
// flushes midway; a plain file is added beside them. Requests go through exchange(), which needs
// the last one to end the connection. The last test needs no server: it feeds the reader
// hand-written bytes, to show that it does refuse bad answers.
const Registry& answers_registry() {
  // Static, so the registry is built once and outlives the server of each test that is handed a
  // reference to it.
  static const Registry registry = [] {
    Registry r;
    r.add_method("hello", [](setup& page, Arguments&) {
      page.Response->Write("hello");
      return Variant();
    });
    r.page("/hello.asp", "hello");
    r.add_method("away", [](setup& page, Arguments&) -> Variant { page.Response->Redirect("/hello.asp"); });
    r.page("/away.asp", "away");
    r.add_method("flushing", [](setup& page, Arguments&) {
      page.Response->Write("first");
      // The flush sends the head before the length of the whole body is known. That is what forces
      // chunks for HTTP/1.1 and a body ended by the close for HTTP/1.0.
      page.Response->Flush();
      page.Response->Write("second");
      return Variant();
    });
    r.page("/flush.asp", "flushing");
    return r;
  }();
  return registry;
}

class HttpStandardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order matters: the server needs the database's connection string, and plain.txt needs
    // the site folder that the server's constructor creates. The stream is a temporary, so the
    // file is written and closed before a test asks for it.
    scratch = test_support::ScratchDatabase::create(test_support::TestEngine::sqlite);
    server = std::make_unique<LoopbackServer>(answers_registry(), scratch->connection_string());
    std::ofstream(server->site_root() / "plain.txt") << "plain file";
  }

  // Sends the bytes on one connection and reads strictly until it closes.
  std::vector<StrictAnswer> exchange(const std::string& bytes, const std::vector<std::string>& methods) {
    RawConnection connection(server->port());
    connection.write(bytes);
    // methods holds one entry per request, in order, because the reader can't tell from the bytes
    // that an answer to HEAD has no body. The last argument says the peer has closed, which lets a
    // body without a length end there. If the server kept the connection open, read_all would wait
    // out its 3 seconds.
    return read_strictly(connection.read_all(3s), methods, true);
  }

  // Members are destroyed in reverse order, so the server stops before its database goes away.
  std::unique_ptr<test_support::ScratchDatabase> scratch;
  std::unique_ptr<LoopbackServer> server;
};

// The host's error pages are pinned in error_pages_test; here only that one came.
constexpr const char* error_page = "(the host's error page)";

bool is_error_page(const std::string& body, int status) {
  // The space after the number is part of the match: for 404 the body must hold "<title>404 ", so
  // a longer number beginning with 404 doesn't pass.
  return body.starts_with("<html>") && body.find("<title>" + std::to_string(status) + " ") != std::string::npos;
}

TEST_F(HttpStandardTest, EveryKindOfAnswerIsFramedExactly) {
  struct Case {
    const char* method;
    const char* target;
    const char* extra;  // more header lines
    int status;
    const char* body;
  };
  for (const Case& c : {
           // The same address can differ by method: HEAD is answered 200 for the file but 405 for
           // pages, and in both cases without a body, while DELETE on a page gets 405 with the
           // error page.
           Case{"GET", "/hello.asp", "", 200, "hello"},
           Case{"GET", "/away.asp", "", 302, ""},
           Case{"GET", "/plain.txt", "", 200, "plain file"},
           Case{"HEAD", "/plain.txt", "", 200, ""},
           Case{"HEAD", "/hello.asp", "", 405, ""},
           Case{"GET", "/flush.asp", "", 200, "firstsecond"},
           Case{"HEAD", "/flush.asp", "", 405, ""},
           Case{"GET", "/missing.txt", "", 404, error_page},
           Case{"GET", "no-path", "", 400, error_page},
           Case{"DELETE", "/hello.asp", "", 405, error_page},
           Case{"POST", "/hello.asp", "Transfer-Encoding: gzip, chunked\r\n", 501, error_page},
       }) {
    // The extra lines go in as they are, so each must bring its own line end. Asking for close
    // lets exchange() return as soon as the answer is complete.
    std::string request = std::string(c.method) + " " + c.target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + c.extra +
                          "Connection: close\r\n\r\n";
    SCOPED_TRACE(std::string(c.method) + " " + c.target);
    std::vector<StrictAnswer> answers;
    // The reader throws on bad framing. The assertion then ends the test before answers[0] is read
    // from an empty vector.
    ASSERT_NO_THROW(answers = exchange(request, {c.method}));
    EXPECT_EQ(answers[0].status, c.status);
    // Compares pointers, not text: a row expects the error page only if it names the error_page
    // constant itself.
    if (c.body == error_page) {
      EXPECT_TRUE(is_error_page(answers[0].body, c.status)) << answers[0].body;
    } else {
      EXPECT_EQ(answers[0].body, c.body);
    }
    EXPECT_EQ(answers[0].header("Connection"), "close");
  }
  auto head = exchange("HEAD /plain.txt HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n", {"HEAD"});
  EXPECT_EQ(head[0].header("Content-Length"), "10") << "the length the GET would have";
  auto flushed = exchange("GET /flush.asp HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n", {"GET"});
  EXPECT_TRUE(flushed[0].chunked);
}

TEST_F(HttpStandardTest, PipelinedAnswersComeInOrderOnOneKeptConnection) {
  const std::vector<std::pair<std::string, std::string>> requests = {
      {"GET", "/hello.asp"}, {"HEAD", "/plain.txt"}, {"GET", "/flush.asp"}, {"GET", "/missing.txt"},
      {"GET", "/away.asp"},  {"GET", "/plain.txt"},  {"HEAD", "/hello.asp"}, {"GET", "/hello.asp"},
  };
  std::string bytes;
  std::vector<std::string> methods;
  for (std::size_t i = 0; i < requests.size(); ++i) {
    // All eight requests leave in one write and only the last asks for close, so an error or a
    // redirect in the middle must not end the connection.
    bytes += requests[i].first + " " + requests[i].second + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
             (i + 1 == requests.size() ? "Connection: close\r\n" : "") + "\r\n";
    methods.push_back(requests[i].first);
  }
  std::vector<StrictAnswer> answers;
  ASSERT_NO_THROW(answers = exchange(bytes, methods));
  std::vector<std::pair<int, std::string>> seen;
  for (const auto& answer : answers) {
    // An error page is replaced by its marker, so one comparison covers count, order, status and
    // body. The 405 to HEAD has an empty body and stays "".
    seen.emplace_back(answer.status, is_error_page(answer.body, answer.status) ? error_page : answer.body);
  }
  EXPECT_EQ(seen, (std::vector<std::pair<int, std::string>>{{200, "hello"},
                                                            {200, ""},
                                                            {200, "firstsecond"},
                                                            {404, error_page},
                                                            {302, ""},
                                                            {200, "plain file"},
                                                            {405, ""},
                                                            {200, "hello"}}));
  // The last answer is left out, as it does say close. Writing i + 1 < size() rather than size() -
  // 1 keeps the unsigned count from wrapping if there are no answers.
  for (std::size_t i = 0; i + 1 < answers.size(); ++i) EXPECT_EQ(answers[i].header("Connection"), "") << i;
}

TEST_F(HttpStandardTest, AnHttp10ClientIsAnsweredInHttp11WithItsOwnSemantics) {
  // No Host, no keep-alive asked: a whole body, then the connection closes.
  auto plain = exchange("GET /hello.asp HTTP/1.0\r\n\r\n", {"GET"});
  EXPECT_EQ(plain[0].status, 200);
  EXPECT_EQ(plain[0].body, "hello");
  EXPECT_EQ(plain[0].header("Connection"), "close");

  // A flushed page cannot be chunked for it: the body ends with the connection.
  auto flushed = exchange("GET /flush.asp HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", {"GET"});
  EXPECT_FALSE(flushed[0].chunked);
  EXPECT_EQ(flushed[0].body, "firstsecond");
  EXPECT_EQ(flushed[0].header("Connection"), "close");

  // Keep-alive asked: said back in its words, and a second request follows.
  RawConnection kept(server->port());
  kept.write("GET /plain.txt HTTP/1.0\r\nConnection: keep-alive\r\n\r\n");
  // The file's text is the end of the answer, so once it has arrived the answer is whole, though
  // the connection stays open; hence false in the strict read.
  std::string first = kept.read_until("plain file");
  std::vector<StrictAnswer> answers;
  ASSERT_NO_THROW(answers = read_strictly(first, {"GET"}, false));
  EXPECT_EQ(answers[0].header("Connection"), "keep-alive");
  kept.write("GET /hello.asp HTTP/1.0\r\n\r\n");
  // read_all returns everything since the connection was opened, the first answer included. That
  // is why two methods are given and the new answer is at index 1.
  ASSERT_NO_THROW(answers = read_strictly(kept.read_all(3s), {"GET", "GET"}, true));
  EXPECT_EQ(answers[1].body, "hello");
}

TEST(StrictReaderTest, RefusesWhatACarefulClientWould) {
  const std::string date = "Date: Sun, 06 Nov 1994 08:49:37 GMT\r\n";
  struct Case {
    const char* what;
    std::string bytes;
  };
  for (const Case& c : {
           // Each case breaks one rule and is otherwise well formed: "short body" announces 5
           // bytes and sends 3, "long chunk" announces 2 and sends 3, and "left over" has one byte
           // beyond its length of 1.
           Case{"HTTP/1.0 status line", "HTTP/1.0 200 OK\r\n" + date + "Content-Length: 0\r\n\r\n"},
           Case{"no Date", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"},
           Case{"short body", "HTTP/1.1 200 OK\r\n" + date + "Content-Length: 5\r\n\r\nabc"},
           Case{"long chunk", "HTTP/1.1 200 OK\r\n" + date + "Transfer-Encoding: chunked\r\n\r\n2\r\nabc\r\n0\r\n\r\n"},
           Case{"no last chunk", "HTTP/1.1 200 OK\r\n" + date + "Transfer-Encoding: chunked\r\n\r\n2\r\nab\r\n"},
           Case{"bare LF", "HTTP/1.1 200 OK\n" + date + "Content-Length: 0\r\n\r\n"},
           Case{"no length on a kept connection", "HTTP/1.1 200 OK\r\n" + date + "\r\nbody"},
           Case{"left over", "HTTP/1.1 200 OK\r\n" + date + "Content-Length: 1\r\n\r\nab"},
       }) {
    EXPECT_THROW(read_strictly(c.bytes, {"GET"}, false), std::runtime_error) << c.what;
  }
  // The counterpart of "short body": five bytes are announced and none follow, which is right when
  // the request was HEAD.
  EXPECT_NO_THROW(read_strictly("HTTP/1.1 200 OK\r\n" + date + "Content-Length: 5\r\n\r\n", {"HEAD"}, false));
}

}  // namespace
}  // namespace lanteva
