/*
 * Runs small pages through the real server and checks what a visitor receives over the socket:
 * text encoding, redirects, streaming, errors, sessions and path mapping. Each test registers its
 * pages in the fixture's registry, then calls start() and sends requests through Visitor, or
 * through a bare connection where bytes or timing matter. Pages run on the server's worker
 * threads, so tests share promises and atomics with them to hold a page at a known point or learn
 * what it saw. The last test uses the program's own component registry instead.
 */
#include "subsystems.h"
#include "frame/setup.h"
#include "platform/gbk.h"
#include "server/loopback.h"
#include "support/test_databases.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <future>
#include <thread>

namespace lanteva {
namespace {

using test_support::header;
using test_support::LoopbackServer;
using test_support::RawConnection;
using test_support::text_of_gbk;
using test_support::Visitor;
namespace http = boost::beast::http;
using namespace std::chrono_literals;

// Pages over the real server, each test with a registry of its own.
class PagesOverHttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch = test_support::ScratchDatabase::create(test_support::TestEngine::sqlite, test_support::Tables::every_table);
  }

  // A public page at `address` whose one method is `body`.
  void page(const std::string& address, MethodBody body) {
    // The address doubles as the method's name, which keeps the methods of several pages in one
    // registry apart.
    registry.add_method(address, std::move(body));
    registry.page(address, address);
  }

  LoopbackServer& start() {
    // Call this once the test's pages are registered; the server is built from the registry as it
    // stands here.
    server = std::make_unique<LoopbackServer>(registry, scratch->connection_string());
    return *server;
  }

  // The server is declared last and so destroyed first, while the registry and the database it
  // uses still exist.
  std::unique_ptr<test_support::ScratchDatabase> scratch;
  Registry registry;
  std::unique_ptr<LoopbackServer> server;
};

// A bad page number and the like stop the page "with an error the host
// reports": what the page wrote stays, and the report follows it.
TEST_F(PagesOverHttpTest, APageThatFailsKeepsWhatItWroteAndTheHostReportsTheError) {
  page("/fails.asp", [](setup& p, Arguments&) -> Variant {
    p.Response->Write("<p>搜索</p>");
    throw VbError("Overflow: 'CInt' (internal detail)");
  });
  Visitor v(start().port());
  auto answer = v.get("/fails.asp");
  EXPECT_EQ(answer.result_int(), 500);
  // The whole body is compared, so this also proves that the text of the thrown error is not shown
  // to the visitor.
  EXPECT_EQ(answer.body(), encode_gbk("<p>搜索</p><p><font color=\"#FF0000\">页面出错，没有做完。原因已记入服务器日志。</font> <a href=\"/\">返回后台首页</a></p>\r\n"));
}

TEST_F(PagesOverHttpTest, GbkRequestTextReachesThePageAndTheAnswerGoesOutInGbk) {
  page("/echo.asp", [](setup& p, Arguments&) {
    p.Response->Write(text_of(p.Request->Form("name")) + "|" + text_of(p.Request->QueryString("q")) + "|" +
                      text_of((*p.Request)("lm")) + "|😀");
    return Variant();
  });
  Visitor v(start().port());
  // The escapes are GBK bytes, two for each character: %C9%CF%BA%A3 is 上海. The repeated lm reaches
  // the page as one text, "1, 2".
  auto answer = v.post("/echo.asp?q=%C9%CF%BA%A3&lm=1&lm=2", "name=%D5%C5%C8%FD");
  EXPECT_EQ(answer.result_int(), 200);
  EXPECT_EQ(header(answer, http::field::content_type), "text/html; charset=gb2312");
  // The emoji has no GBK code, so it goes out as the numeric reference of its code point, U+1F600,
  // which is 128512. It is appended outside encode_gbk because the expected text is already plain
  // ASCII.
  EXPECT_EQ(answer.body(), encode_gbk("张三|上海|1, 2|") + "&#128512;");

  std::string multipart = "--b1\r\nContent-Disposition: form-data; name=\"name\"\r\n\r\n" + encode_gbk("李四") +
                          "\r\n--b1\r\nContent-Disposition: form-data; name=\"f\"; filename=\"x.bin\"\r\n\r\n\x01\x02" +
                          "\r\n--b1--\r\n";
  // Sent with send(), since post() would replace the multipart type. The address has no query, so
  // q and lm are empty and three bars follow the name.
  auto posted = v.send(http::verb::post, "/echo.asp", multipart, {{"Content-Type", "multipart/form-data; boundary=b1"}});
  EXPECT_EQ(posted.body(), encode_gbk("李四|||") + "&#128512;");
}

TEST_F(PagesOverHttpTest, RedirectSendsOnlyTheMoveAndEndSendsWhatWasWritten) {
  page("/leave.asp", [](setup& p, Arguments&) {
    p.Response->Write("never shown");
    p.Response->Redirect("/vemo/city.asp?city=上海");
    return Variant();
  });
  page("/stop.asp", [](setup& p, Arguments&) {
    p.Response->Write("kept");
    p.Response->End();
    p.Response->Write("never run");
    return Variant();
  });
  Visitor v(start().port());
  auto moved = v.get("/leave.asp");
  EXPECT_EQ(moved.result_int(), 302);
  // The page gives the address in plain characters; the header must carry their GBK bytes
  // percent-encoded. The text written before the redirect is dropped.
  EXPECT_EQ(header(moved, http::field::location), "/vemo/city.asp?city=%C9%CF%BA%A3");
  EXPECT_EQ(moved.body(), "");

  auto stopped = v.get("/stop.asp");
  EXPECT_EQ(stopped.result_int(), 200);
  EXPECT_EQ(stopped.body(), "kept");
}

TEST_F(PagesOverHttpTest, FlushStreamsChunksWhileThePageRuns) {
  std::promise<void> go_on;
  // A shared future, because the page runs twice in this test: the first run waits on it, and the
  // second finds it ready and goes straight through.
  std::shared_future<void> go = go_on.get_future().share();
  page("/stream.asp", [go](setup& p, Arguments&) {
    p.Response->Write("第一段");
    p.Response->Flush();
    // The page stops here until the client has seen the first part. The limit keeps a failed test
    // from holding a worker for good.
    go.wait_for(5s);
    p.Response->Write("second");
    return Variant();
  });
  RawConnection connection(start().port());
  connection.write("GET /stream.asp HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");

  const std::string first = encode_gbk("第一段");
  std::string head_and_first = connection.read_until(first);
  EXPECT_NE(head_and_first.find("HTTP/1.1 200 OK\r\n"), std::string::npos);
  EXPECT_NE(head_and_first.find("Transfer-Encoding: chunked\r\n"), std::string::npos);
  EXPECT_NE(head_and_first.find("Content-Type: text/html; charset=gb2312\r\n"), std::string::npos);
  // The chunk size is counted in bytes, not characters: three characters of two GBK bytes each
  // make 6. The blank line before it ends the head.
  EXPECT_NE(head_and_first.find("\r\n\r\n6\r\n" + first), std::string::npos) << "the first part came before the page ended";

  go_on.set_value();
  std::string all = connection.read_until("0\r\n\r\n");
  EXPECT_TRUE(all.ends_with(first + "\r\n6\r\nsecond\r\n0\r\n\r\n")) << all;

  connection.write("GET /stream.asp HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
  EXPECT_TRUE(connection.read_all().ends_with("0\r\n\r\n")) << "the connection stays usable after a stream";
}

// Each piece of a stream is its own send; were any to wait for the
// client's delayed acknowledgement (Nagle), a reply would take 40 ms.
TEST_F(PagesOverHttpTest, AFlushedPageIsAnsweredWithoutWaitingForAcknowledgements) {
  page("/pieces.asp", [](setup& p, Arguments&) {
    for (const char* piece : {"one", "two", "three"}) {
      p.Response->Write(piece);
      p.Response->Flush();
    }
    p.Response->Write("end");
    return Variant();
  });
  // A socket of its own instead of Visitor, which would open a new connection for each request and
  // so never measure a kept one.
  boost::asio::io_context io;
  boost::asio::ip::tcp::socket socket(io);
  socket.connect({boost::asio::ip::make_address("127.0.0.1"), start().port()});
  http::request<http::empty_body> request(http::verb::get, "/pieces.asp", 11);
  request.set(http::field::host, "127.0.0.1");
  // Kept outside the loop because a read may take in bytes beyond the current answer, and the next
  // read must find them.
  boost::beast::flat_buffer buffer;

  constexpr int replies = 20;
  auto started = std::chrono::steady_clock::now();
  for (int i = 0; i < replies; ++i) {
    http::write(socket, request);
    http::response<http::string_body> answer;
    http::read(socket, buffer, answer);
    ASSERT_EQ(answer.body(), "onetwothreeend");
  }
  // The limit is 20 × 20 ms = 400 ms. A single 40 ms wait in each reply would take at least 800
  // ms, so the two outcomes stay well apart.
  EXPECT_LT(std::chrono::steady_clock::now() - started, replies * 20ms) << "over one connection kept alive";
}

// Pieces flushed faster than they are sent wait in a queue: each must
// still go out whole, framed on its own and in its order.
TEST_F(PagesOverHttpTest, PiecesFlushedInARushArriveEachInItsOwnChunkInOrder) {
  page("/rush.asp", [](setup& p, Arguments&) {
    for (int i = 1; i <= 300; ++i) {
      // Piece i is i bytes long and differs in letter from its neighbours, so a lost, merged or
      // swapped piece shows up in the comparison. Piece 1 is one "b"; piece 26 is 26 times "a".
      p.Response->Write(std::string(static_cast<std::size_t>(i), static_cast<char>('a' + i % 26)));
      p.Response->Flush();
    }
    p.Response->Write("end");
    return Variant();
  });
  std::string expected;
  for (int i = 1; i <= 300; ++i) {
    char size[16];
    // Chunk sizes are written in hexadecimal: piece 10 is announced as "a" and piece 300 as "12c".
    std::snprintf(size, sizeof size, "%x", i);
    expected += std::string(size) + "\r\n" + std::string(static_cast<std::size_t>(i), static_cast<char>('a' + i % 26)) + "\r\n";
  }
  // What the page writes after its last flush comes as a chunk of its own, followed by the empty
  // chunk that ends the body.
  expected += "3\r\nend\r\n0\r\n\r\n";
  RawConnection connection(start().port());
  connection.write("GET /rush.asp HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
  const std::string all = connection.read_all();
  const auto body = all.find("\r\n\r\n");
  ASSERT_NE(body, std::string::npos) << all;
  EXPECT_EQ(all.substr(body + 4), expected);
}

// A peer that reads nothing holds the page back once a little is queued,
// rather than the server keeping all the page writes; when it leaves, the
// held page sees it and ends.
TEST_F(PagesOverHttpTest, APeerThatDoesNotReadHoldsThePageBackUntilItLeaves) {
  constexpr std::size_t piece = 64 * 1024;
  constexpr int pieces = 1024;  // 64 MB: far more than the sockets' buffers hold
  std::atomic<int> flushed{0};
  std::promise<bool> ended;
  page("/flood.asp", [&](setup& p, Arguments&) {
    const std::string bytes(piece, 'x');
    for (int i = 0; i < pieces && p.Response->IsClientConnected(); ++i) {
      p.Response->Write(bytes);
      p.Response->Flush();
      // Counted after Flush returns, so a page held inside Flush stops the count.
      ++flushed;
    }
    // True only if the peer was seen to leave. A page that got through all its pieces with the
    // client still there reports false.
    ended.set_value(!p.Response->IsClientConnected());
    return Variant();
  });
  auto held = ended.get_future();
  RawConnection connection(start().port());
  connection.write("GET /flood.asp HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  // Time for the page to fill the buffers and come to a stop. Without holding back it could run on
  // towards all 1024 pieces; the check allows fewer than 512.
  std::this_thread::sleep_for(300ms);
  EXPECT_LT(flushed.load(), pieces / 2) << "the page ran on while nothing was read";
  connection.close();
  ASSERT_EQ(held.wait_for(6s), std::future_status::ready) << "the held page never saw the peer leave";
  EXPECT_TRUE(held.get());
}

TEST_F(PagesOverHttpTest, APageSeesTheClientLeave) {
  std::promise<bool> saw_client_leave;
  page("/watch.asp", [&saw_client_leave](setup& p, Arguments&) {
    p.Response->Write("x");
    p.Response->Flush();
    auto deadline = std::chrono::steady_clock::now() + 5s;
    // The page asks every 10 ms and gives up after 5 seconds. The test waits 6, so a page that
    // never notices still reports false instead of leaving the future unset.
    while (p.Response->IsClientConnected() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(10ms);
    }
    saw_client_leave.set_value(!p.Response->IsClientConnected());
    return Variant();
  });
  auto left = saw_client_leave.get_future();
  RawConnection connection(start().port());
  connection.write("GET /watch.asp HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  // Waiting for the one-byte chunk makes sure the page is already running when the connection
  // closes.
  connection.read_until("\r\n1\r\nx\r\n");
  connection.close();
  ASSERT_EQ(left.wait_for(6s), std::future_status::ready);
  EXPECT_TRUE(left.get());
}

TEST_F(PagesOverHttpTest, AFailingPageAnswers500AndTheServerGoesOn) {
  page("/fail.asp", [](setup&, Arguments&) -> Variant { throw VbError("Type mismatch: secret detail"); });
  page("/fine.asp", [](setup& p, Arguments&) {
    p.Response->Write("ok");
    return Variant();
  });
  Visitor v(start().port());
  auto failed = v.get("/fail.asp");
  EXPECT_EQ(failed.result_int(), 500);
  EXPECT_EQ(failed.body().find("secret detail"), std::string::npos) << "the visitor sees no internals";
  // Asked of the same server after the failure, to show that the exception ended one request and
  // not the server.
  EXPECT_EQ(v.get("/fine.asp").body(), "ok");
  EXPECT_EQ(v.get("/unknown.asp").result_int(), 404);
}

TEST_F(PagesOverHttpTest, MapPathStartsFromThePagesFolderAndStaysInTheSite) {
  page("/vemo/pics/map.asp", [](setup& p, Arguments&) {
    p.Response->Write(p.Server->MapPath(text_of(p.Request->QueryString("p"))).string());
    return Variant();
  });
  auto& running = start();
  Visitor v(running.port());
  const auto site = running.site_root();
  EXPECT_EQ(text_of_gbk(v.get("/vemo/pics/map.asp?p=uppic/a.jpg")), (site / "vemo/pics/uppic/a.jpg").string());
  EXPECT_EQ(text_of_gbk(v.get("/vemo/pics/map.asp?p=/inc/showpage.js")), (site / "inc/showpage.js").string());
  // The page lies two folders deep, so two steps up reach the site folder itself, which is still
  // allowed.
  EXPECT_EQ(text_of_gbk(v.get("/vemo/pics/map.asp?p=../../x.db")), (site / "x.db").string());
  // Three ways out of the site: one step too many, an absolute path that climbs ("/../secret.txt"
  // once decoded), and backslashes as separators. Each must fail without showing the folder's real
  // path.
  for (const char* away : {"../../../secret.txt", "%2F..%2Fsecret.txt", "..%5C..%5C..%5Csecret.txt"}) {
    auto refused = v.get(std::string("/vemo/pics/map.asp?p=") + away);
    EXPECT_EQ(refused.result_int(), 500) << away;
    EXPECT_EQ(refused.body().find(running.folder().string()), std::string::npos) << away;
  }
}

TEST_F(PagesOverHttpTest, AboutRunsBeforeEachPageUntilAPageKeepsTheVisitorsSession) {
  std::atomic<int> abouts{0};
  registry.add_method("about", [&abouts](setup& p, Arguments&) {
    ++abouts;
    // The counter in the value tells which run of about set it, so the pages below reveal whether
    // about ran again.
    p.Session->set("myurl", Variant("set by about " + std::to_string(abouts)));
    return Variant();
  });
  page("/show.asp", [](setup& p, Arguments&) {
    p.Response->Write(text_of(p.Session->get("myurl")));
    return Variant();
  });
  page("/keep.asp", [](setup& p, Arguments&) {
    p.Session->set("kept", Variant("yes"));
    return Variant();
  });
  auto& running = start();
  Visitor first(running.port());
  EXPECT_EQ(first.get("/show.asp").body(), "set by about 1");
  EXPECT_EQ(first.get("/show.asp").body(), "set by about 2") << "about's own values keep no session";
  EXPECT_EQ(first.cookie, "");
  // The page stores a value of its own, and that makes the server keep the session and send the
  // cookie. About ran for this request too, as the third time.
  first.get("/keep.asp");
  EXPECT_NE(first.cookie, "");
  EXPECT_EQ(first.get("/show.asp").body(), "set by about 3") << "kept with what about set";
  // Four requests but three runs: the last one brought the cookie of a kept session, so about was
  // not run and its third value was read back.
  EXPECT_EQ(abouts, 3);
  Visitor second(running.port());
  EXPECT_EQ(second.get("/show.asp").body(), "set by about 4");
}

TEST_F(PagesOverHttpTest, TheFrontDoorIsRoutedWithTheComponentsStartUp) {
  // The row's webdlurl matches the first label of the Host sent below, abc.example.com, which
  // makes that visitor one of a sub-site.
  scratch->database().execute("INSERT INTO j_web (webdlurl, webdlshi, webdlqy) VALUES ('abc', '上海', '浦东')");
  LoopbackServer running(component_registry(), scratch->connection_string());
  Visitor sub_site(running.port());
  sub_site.host = "abc.example.com";
  auto answer = sub_site.get("/my_index.asp");
  EXPECT_EQ(answer.result_int(), 302);
  EXPECT_EQ(header(answer, http::field::location), "/vemo/city.asp") << "about kept the prefix for the front door";

  Visitor local(running.port());
  // A second visitor with the default Host and no cookie is sent to the main entry instead. The
  // capitals show that the address is matched without regard to case.
  EXPECT_EQ(header(local.get("/MY_INDEX.ASP"), http::field::location), "/vemo.asp");
}

}  // namespace
}  // namespace lanteva
