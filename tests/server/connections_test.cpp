/*
 * Drives a real loopback server over raw sockets to pin how it treats connections: keep-alive and
 * pipelining, worker use, size limits, timeouts, connection limits and the access log. A test
 * calls start() with its options, which builds a scratch database and a server over one small
 * registry, then opens connections to the server's port and compares the bytes that come back. The
 * wait page shares a mutex-guarded global with its test, so that a page worker can be held until
 * the test lets go. Many checks measure elapsed time, because an empty read alone cannot tell a
 * close by the server from the client's own wait running out.
 */
#include "frame/setup.h"
#include "server/access_log.h"
#include "server/loopback.h"
#include "support/test_databases.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <regex>
#include <thread>

namespace lanteva {
namespace {

using test_support::LoopbackOptions;
using test_support::LoopbackServer;
using test_support::RawConnection;
using namespace std::chrono_literals;

// A page that holds its worker until the test lets it go.
struct WaitingPage {
  // Guards both flags. The one condition variable serves both directions: the page announces that
  // it has entered, the test that it has released.
  std::mutex mutex;
  std::condition_variable changed;
  // Neither flag is set back to false, so another test using this page in the same process would
  // have to reset both first.
  bool entered = false;
  bool released = false;
} waiting_page;

// Built once, on the first call, and handed out by reference, so the registry outlives the server
// of each test.
const Registry& hello_registry() {
  static const Registry registry = [] {
    Registry r;
    r.add_method("hello", [](setup& page, Arguments&) {
      page.Session->set("greeted", Variant("yes"));  // its visitor gets a session
      page.Response->Write("hello");
      return Variant();
    });
    r.page("/hello.asp", "hello");
    r.add_method("wait", [](setup& page, Arguments&) {
      // A unique_lock because wait() must give up the mutex while it blocks; the test takes the
      // same mutex to see entered and to set released.
      std::unique_lock lock(waiting_page.mutex);
      waiting_page.entered = true;
      waiting_page.changed.notify_all();
      waiting_page.changed.wait(lock, [] { return waiting_page.released; });
      page.Response->Write("waited");
      return Variant();
    });
    r.page("/wait.asp", "wait");
    return r;
  }();
  return registry;
}

// HTTP/1.1 without a Connection header keeps the connection open, so answers to this are read with
// read_until; read_all would wait for a close.
const std::string hello_request = "GET /hello.asp HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

class ConnectionsTest : public ::testing::Test {
 protected:
  // The scratch database comes first because the server takes its connection string. The reference
  // stays good until the fixture is destroyed or start() is called again.
  LoopbackServer& start(LoopbackOptions options = {}) {
    scratch = test_support::ScratchDatabase::create(test_support::TestEngine::sqlite);
    server = std::make_unique<LoopbackServer>(hello_registry(), scratch->connection_string(), options);
    return *server;
  }

  // Members are destroyed in reverse order, so the server goes before the database it works on.
  // Keep server declared last.
  std::unique_ptr<test_support::ScratchDatabase> scratch;
  std::unique_ptr<LoopbackServer> server;
};

TEST_F(ConnectionsTest, KeepAliveServesSeveralRequestsOnOneConnection) {
  RawConnection connection(start().port());
  connection.write(hello_request);
  EXPECT_TRUE(connection.read_until("hello").ends_with("\r\n\r\nhello"));
  // Pipelined, the last one asking to close so that the whole is read.
  connection.write(hello_request + "GET /hello.asp HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
  // The connection keeps what it has read before, so the first answer is counted along with the
  // two pipelined ones: 1 + 2 = 3.
  std::string all = connection.read_all();
  std::size_t answers = 0;
  for (auto at = all.find("HTTP/1.1 200 OK"); at != std::string::npos; at = all.find("HTTP/1.1 200 OK", at + 1)) ++answers;
  EXPECT_EQ(answers, 3u);
}

TEST_F(ConnectionsTest, IdleKeepAliveConnectionsHoldNoPageWorker) {
  LoopbackOptions options;
  // With two workers and 200 open connections, a worker tied to each connection would leave none
  // for the fresh request below.
  options.workers = 2;
  auto& running = start(options);
  std::vector<std::unique_ptr<RawConnection>> idle;
  for (int i = 0; i < 200; ++i) {
    idle.push_back(std::make_unique<RawConnection>(running.port()));
    if (i % 2 == 0) {  // half have had a request and wait for the next
      idle.back()->write(hello_request);
      idle.back()->read_until("hello");
    }
  }

  // The clock starts before the connect, so a delay in accepting the connection counts too.
  auto started = std::chrono::steady_clock::now();
  RawConnection fresh(running.port());
  fresh.write(hello_request);
  EXPECT_TRUE(fresh.read_until("hello", 2s).ends_with("hello"));
  EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);

  // Index 1 is odd, so this connection has sent nothing until now; its first request comes after
  // the others have piled up.
  idle[1]->write(hello_request);
  EXPECT_TRUE(idle[1]->read_until("hello", 2s).ends_with("hello")) << "an idle connection still works";
}

TEST_F(ConnectionsTest, FilesTheSignInFormAndRefusalsAreAnsweredWhileEveryPageWorkerIsBusy) {
  LoopbackOptions options;
  // The wait page takes the only worker, so whatever is answered before the release cannot have
  // needed one.
  options.workers = 1;
  auto& running = start(options);
  std::ofstream(running.site_root() / "plain.txt") << "plain";

  RawConnection busy(running.port());
  busy.write("GET /wait.asp HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  {
    std::unique_lock lock(waiting_page.mutex);
    // Without this wait the next requests could arrive before the worker is taken, and the test
    // would prove nothing. The predicate also covers a notify that came before the wait began.
    ASSERT_TRUE(waiting_page.changed.wait_for(lock, 5s, [] { return waiting_page.entered; }));
  }

  RawConnection file(running.port());
  file.write("GET /plain.txt HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  EXPECT_TRUE(file.read_until("plain", 2s).ends_with("\r\n\r\nplain"));
  RawConnection missing(running.port());
  missing.write("GET /nothing.txt HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
  EXPECT_TRUE(missing.read_all(2s).starts_with("HTTP/1.1 404 "));
  // The cookie has the form of a session id but belongs to no session this test opened. The form
  // must come back all the same, without a page worker.
  RawConnection sign_in(running.port());
  sign_in.write("GET /vemo/admin_denglu/login.asp HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                "Cookie: LANTEVASESSION=0123456789abcdef0123456789abcdef\r\nConnection: close\r\n\r\n");
  std::string form = sign_in.read_all(2s);
  EXPECT_TRUE(form.starts_with("HTTP/1.1 200 OK\r\n")) << form;
  EXPECT_NE(form.find("name=\"username\""), std::string::npos) << "the staff sign-in form, cookie or not";

  {
    // The flag changes under the mutex, so the page cannot miss it between testing its predicate
    // and going to sleep.
    std::lock_guard lock(waiting_page.mutex);
    waiting_page.released = true;
  }
  waiting_page.changed.notify_all();
  EXPECT_TRUE(busy.read_until("waited", 5s).ends_with("waited"));
}

TEST_F(ConnectionsTest, OversizedHeadsAndBodiesAreRefusedWithTheirStatus) {
  LoopbackOptions options;
  // Small limits keep the requests small: a 5000-byte cookie passes 4096, and a 5000-byte body
  // passes 1000.
  options.max_header_bytes = 4096;
  options.max_body_bytes = 1000;
  auto& running = start(options);

  RawConnection big_head(running.port());
  big_head.write("GET /hello.asp HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: a=" + std::string(5000, 'x') + "\r\n\r\n");
  EXPECT_TRUE(big_head.read_all().starts_with("HTTP/1.1 431 Request Header Fields Too Large\r\n"));

  RawConnection big_body(running.port());
  big_body.write("POST /hello.asp HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                 "Content-Length: 5000\r\n\r\n" + std::string(5000, 'a'));
  std::string refused = big_body.read_all();
  EXPECT_TRUE(refused.starts_with("HTTP/1.1 413 Payload Too Large\r\n")) << refused;
  EXPECT_NE(refused.find("Content-Type: text/html; charset=gb2312\r\n"), std::string::npos);

  // A body of exactly 1000 bytes is still accepted, so the limit is the largest size allowed.
  RawConnection fitting(running.port());
  fitting.write("POST /hello.asp HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 1000\r\n\r\n" + std::string(1000, 'a'));
  EXPECT_TRUE(fitting.read_until("hello").starts_with("HTTP/1.1 200 OK\r\n"));
}

TEST_F(ConnectionsTest, AHalfSentRequestTimesOutWith408AndAnIdleOneIsClosedQuietly) {
  LoopbackOptions options;
  options.request_timeout = 50ms;
  auto& running = start(options);

  RawConnection half(running.port());
  // The blank line that ends a head is missing, so the server goes on waiting for the rest until
  // the 50 ms run out.
  half.write("GET /hello.asp HTTP/1.1\r\nHost: 127.0.0.1\r\n");
  EXPECT_TRUE(half.read_all(3s).starts_with("HTTP/1.1 408 Request Timeout\r\n"));

  RawConnection idle(running.port());
  auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(idle.read_all(3s), "");
  EXPECT_LT(std::chrono::steady_clock::now() - started, 2s) << "closed by the server, not by the test's wait";
}

// Closed by the server at once, without an answer.
void expect_closed_at_once(RawConnection& connection, const std::string& what) {
  // read_all also returns an empty string when its 3 seconds pass without data; only the 1 second
  // bound shows that the server closed the connection.
  auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(connection.read_all(3s), "") << what;
  EXPECT_LT(std::chrono::steady_clock::now() - started, 1s) << what;
}

// Empty when the server closes without answering, which answer_once_there_is_room takes as the
// sign to try again.
std::string answer_to_hello(RawConnection& connection) {
  connection.write(hello_request);
  return connection.read_until("hello", 3s);
}

// Tests that connect from a single address pass the same number twice, so that it may fill the
// whole server; the flood test gives one address 50 of 200.
LoopbackOptions connection_limits(std::size_t total, std::size_t per_address) {
  LoopbackOptions options;
  options.max_connections = total;
  options.max_connections_per_address = per_address;
  return options;
}

// A connection made after another has closed: the server makes room once
// it sees the close, and closes at once any that comes before.
std::string answer_once_there_is_room(unsigned short port) {
  const auto deadline = std::chrono::steady_clock::now() + 3s;
  for (;;) {
    // A refused connection is closed for good, so each round opens a new one. Past the deadline
    // the empty answer is returned, and the caller's check fails instead of the loop running on.
    RawConnection next(port);
    std::string answer = answer_to_hello(next);
    if (!answer.empty() || std::chrono::steady_clock::now() > deadline) return answer;
  }
}

// A connection in the middle of its request head: busy, never closed to make room.
std::unique_ptr<RawConnection> half_sent(unsigned short port) {
  auto connection = std::make_unique<RawConnection>(port);
  // Only the request line is sent. Writing the Host line and a blank line later completes the
  // request, as the longest-idle test does.
  connection->write("GET /hello.asp HTTP/1.1\r\n");
  return connection;
}

TEST_F(ConnectionsTest, PastTheConnectionLimitWithNoneIdleNewConnectionsAreClosedAtOnce) {
  auto& running = start(connection_limits(3, 3));
  std::vector<std::unique_ptr<RawConnection>> held;
  for (int i = 0; i < 3; ++i) held.push_back(half_sent(running.port()));
  std::this_thread::sleep_for(100ms);  // the server has read each one's first line
  RawConnection refused(running.port());
  expect_closed_at_once(refused, "every connection is busy");

  // The server learns of this close a little later, so the check after it retries rather than
  // connecting once.
  held.front()->close();
  held.erase(held.begin());
  EXPECT_TRUE(answer_once_there_is_room(running.port()).ends_with("hello"));
}

TEST_F(ConnectionsTest, TheLongestIdleConnectionIsClosedToMakeRoom) {
  // Four connections fill the limit: kept_alive, busy, idle_second and idle_third. The idle order
  // is kept_alive, idle_second, idle_third, with busy outside it. The newcomer therefore pushes
  // out kept_alive, and another pushes out idle_second.
  auto& running = start(connection_limits(4, 4));
  // Each connection falls idle on an I/O thread of its own: a pause puts
  // the one before it first in the idle order.
  auto kept_alive = std::make_unique<RawConnection>(running.port());
  ASSERT_TRUE(answer_to_hello(*kept_alive).ends_with("hello"));
  std::this_thread::sleep_for(50ms);
  auto busy = half_sent(running.port());
  RawConnection idle_second(running.port());
  std::this_thread::sleep_for(50ms);
  RawConnection idle_third(running.port());

  RawConnection newcomer(running.port());
  EXPECT_TRUE(answer_to_hello(newcomer).ends_with("hello"));
  auto started = std::chrono::steady_clock::now();
  // The text is ignored because it still holds the earlier hello; what counts is how soon the read
  // ends.
  kept_alive->read_all(3s);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 1s) << "the longest idle one was closed";

  busy->write("Host: 127.0.0.1\r\n\r\n");
  EXPECT_TRUE(busy->read_until("hello", 3s).ends_with("hello")) << "a request under way is never cut";
  RawConnection another(running.port());
  EXPECT_TRUE(answer_to_hello(another).ends_with("hello"));
  EXPECT_TRUE(answer_to_hello(idle_third).ends_with("hello")) << "the next longest idle went, not this one";
}

// A connection keeps all it has read, so each request of one connection
// is told apart by a status line of its own.
bool answered(RawConnection& connection, const std::string& request, const std::string& status_line) {
  // The status line must be one this connection has not received before, or the search would find
  // the old answer. That is why first is given requests answered 404, 200 and 405 in turn.
  connection.write(request);
  return connection.read_until(status_line, 3s).find(status_line) != std::string::npos;
}

// Each request makes its connection the newest idle one again, for the
// choice of the one to close as for the timeout.
TEST_F(ConnectionsTest, ALaterRequestMakesAConnectionTheLastToBeClosedToMakeRoom) {
  // After the first round the idle order is first, second, third. The further request on first
  // moves it to the end, giving second, third, first, so the newcomer costs second its place.
  auto& running = start(connection_limits(3, 3));
  // The pauses put first, then second, ahead of what falls idle after them.
  RawConnection first(running.port());
  ASSERT_TRUE(answered(first, "GET /missing.asp HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", "HTTP/1.1 404"));
  std::this_thread::sleep_for(50ms);
  RawConnection second(running.port());
  ASSERT_TRUE(answer_to_hello(second).ends_with("hello"));
  std::this_thread::sleep_for(50ms);
  RawConnection third(running.port());
  ASSERT_TRUE(answer_to_hello(third).ends_with("hello"));
  ASSERT_TRUE(answered(first, hello_request, "HTTP/1.1 200"));

  RawConnection newcomer(running.port());
  EXPECT_TRUE(answer_to_hello(newcomer).ends_with("hello"));
  // The hello is already held, so this takes a copy of what second has received. Equality with the
  // later read_all shows that the close brought no further bytes.
  auto before = second.read_until("hello");
  auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(second.read_all(3s), before) << "idle longest since its last request";
  EXPECT_LT(std::chrono::steady_clock::now() - started, 1s) << "closed by the server";
  EXPECT_TRUE(answered(first, "HEAD /hello.asp HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", "HTTP/1.1 405"));
}

TEST_F(ConnectionsTest, AConnectionWhoseRequestsComeWithinTheTimeoutStaysOpen) {
  LoopbackOptions options;
  // A timeout counted from the connect would end at 240 ms, inside the last of the four 80 ms
  // pauses; counted from the latest request it is never reached.
  options.request_timeout = 240ms;
  RawConnection connection(start(options).port());
  // 320 ms in all: past the timeout and a sweep after it.
  for (int request = 0; request < 5; ++request) {
    if (request > 0) std::this_thread::sleep_for(80ms);
    ASSERT_TRUE(answer_to_hello(connection).ends_with("hello")) << "request " << request;
  }
}

TEST_F(ConnectionsTest, AFloodFromOneAddressHoldsOnlyItsShareOfTheConnections) {
  auto& running = start(connection_limits(200, 50));
  std::vector<std::unique_ptr<RawConnection>> flood;
  // These connections send nothing and so count as idle. Past the fiftieth, each new one takes the
  // place of an older one from the same address.
  for (int i = 0; i < 1000; ++i) flood.push_back(std::make_unique<RawConnection>(running.port(), "127.0.0.1"));

  std::vector<std::unique_ptr<RawConnection>> others;
  for (const char* address : {"127.0.0.2", "127.0.0.3"}) {
    others.push_back(std::make_unique<RawConnection>(running.port(), address));
    EXPECT_TRUE(answer_to_hello(*others.back()).ends_with("hello")) << address;
  }
  RawConnection reopened(running.port(), "127.0.0.1");
  EXPECT_TRUE(answer_to_hello(reopened).ends_with("hello")) << "its own longest idle connection made room";
}

TEST_F(ConnectionsTest, EachRequestIsLoggedOnceWithoutItsQueryOrSessionId) {
  LoopbackOptions options;
  options.max_body_bytes = 1000;
  auto& running = start(options);
  // Lines still waiting from earlier requests are written out before the capture starts, and the
  // flush before reading the capture brings out the two expected here.
  server::flush_log();
  testing::internal::CaptureStderr();

  RawConnection page(running.port());
  page.write("GET /hello.asp?username=boss&password=secret HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
  std::string answer = page.read_all();
  RawConnection too_big(running.port());
  too_big.write("POST /upload.asp?password=secret HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 5000\r\n\r\n" +
                std::string(5000, 'a'));
  too_big.read_all();
  server::flush_log();
  std::string log = testing::internal::GetCapturedStderr();

  auto cookie = answer.find("LANTEVASESSION=");
  ASSERT_NE(cookie, std::string::npos) << answer;
  // The name with its equals sign is 15 characters long, and the 32 characters after it are the
  // id.
  std::string session_id = answer.substr(cookie + 15, 32);
  // regex_match must cover the whole log, so an extra line, a query string or a swapped order
  // fails. The 5 is the length of "hello"; the times vary and match as digits.
  EXPECT_TRUE(std::regex_match(log, std::regex("127\\.0\\.0\\.1 GET /hello\\.asp 200 5 [0-9]+ms\n"
                                               "127\\.0\\.0\\.1 POST /upload\\.asp 413 [0-9]+ [0-9]+ms\n")))
      << log;
  EXPECT_EQ(log.find(session_id), std::string::npos);
}

}  // namespace
}  // namespace lanteva
