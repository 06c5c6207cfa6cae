// Large replies of the kinds that compress go out gzip-encoded to clients
// that take it, and decompress to exactly the bytes sent without it.
#include "frame/setup.h"
#include "platform/gbk.h"
#include "server/loopback.h"
#include "support/test_databases.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <fstream>

namespace lanteva {
namespace {

using test_support::header;
using test_support::LoopbackServer;
using test_support::RawConnection;
using test_support::Visitor;
namespace http = boost::beast::http;

// Unpacks one complete gzip stream. The 15 asks for the largest window and the added 16 accepts
// only the gzip wrapper, so a zlib or raw deflate body fails here.
std::string gunzip(const std::string& bytes) {
  z_stream stream{};
  EXPECT_EQ(inflateInit2(&stream, 15 + 16), Z_OK);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  std::string out;
  char piece[16384];
  int result = Z_OK;
  // Runs until zlib reports something other than Z_OK. A stream cut short ends in an error code
  // instead of looping forever, and the check after the loop then fails.
  while (result == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(piece);
    stream.avail_out = sizeof piece;
    result = inflate(&stream, Z_NO_FLUSH);
    // What was produced is the buffer less the room left: with 100 bytes still free, 16284 are
    // appended.
    out.append(piece, sizeof piece - stream.avail_out);
  }
  EXPECT_EQ(result, Z_STREAM_END) << "a whole gzip stream";
  inflateEnd(&stream);
  return out;
}

// A long page of Chinese text, so its GBK bytes are what is compressed.
const std::string long_text = [] {
  std::string text;
  // Each piece is 10 GBK bytes plus its digits, so the 300 pieces come to 3000 + 790 = 3790 bytes.
  for (int i = 0; i < 300; ++i) text += "第" + std::to_string(i) + "位教员，";
  return text;
}();

const Registry& pages_registry() {
  static const Registry registry = [] {
    Registry r;
    r.add_method("long", [](setup& page, Arguments&) {
      page.Response->Write(long_text);
      return Variant();
    });
    r.page("/long.asp", "long");
    r.add_method("short", [](setup& page, Arguments&) {
      page.Response->Write("short");
      return Variant();
    });
    r.page("/short.asp", "short");
    r.add_method("streamed", [](setup& page, Arguments&) {
      page.Response->Write(long_text);
      // Sends the first half before the page is finished, so the total length is not yet known and
      // the reply has to go out in chunks.
      page.Response->Flush();
      page.Response->Write(long_text);
      return Variant();
    });
    r.page("/streamed.asp", "streamed");
    return r;
  }();
  return registry;
}

class CompressionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch = test_support::ScratchDatabase::create(test_support::TestEngine::sqlite);
    server = std::make_unique<LoopbackServer>(pages_registry(), scratch->connection_string());
    // Each line is 22 characters plus its digits, so the sheet has 4400 + 490 = 4890 bytes, well
    // above the small file below.
    for (int i = 0; i < 200; ++i) sheet += ".row" + std::to_string(i) + " { color: #333; }\n";
    write("inc/site.css", sheet);
    write("inc/small.css", "body { margin: 0; }");
    // Repeated bytes would shrink very well and are as many as in replies that do get compressed,
    // so only the file's kind can keep this one plain.
    write("pics/big.jpg", std::string(4000, 'j'));
  }

  // Places a file under the server's site root, making its folders first because an output stream
  // does not create them.
  void write(const std::string& name, const std::string& bytes) {
    auto file = server->site_root() / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
  }

  // Declared before the server so that it is destroyed after it; the server is given this
  // database's connection string.
  std::unique_ptr<test_support::ScratchDatabase> scratch;
  std::unique_ptr<LoopbackServer> server;
  std::string sheet;
};

TEST_F(CompressionTest, APageDecompressesToTheBytesSentWithoutGzip) {
  Visitor v(server->port());
  auto plain = v.get("/long.asp");
  EXPECT_EQ(plain.body(), encode_gbk(long_text));
  EXPECT_EQ(header(plain, http::field::content_encoding), "");
  // The plain reply carries Vary too, since a cache must not hand it, or the gzip one, to a client
  // that asked differently.
  EXPECT_EQ(header(plain, http::field::vary), "Accept-Encoding");

  auto compressed = v.get("/long.asp", {{"Accept-Encoding", "gzip, deflate, br"}});
  EXPECT_EQ(compressed.result_int(), 200);
  EXPECT_EQ(header(compressed, http::field::content_encoding), "gzip");
  EXPECT_EQ(header(compressed, http::field::vary), "Accept-Encoding");
  EXPECT_EQ(header(compressed, http::field::content_type), "text/html; charset=gb2312");
  EXPECT_LT(compressed.body().size(), plain.body().size() / 2);
  EXPECT_EQ(gunzip(compressed.body()), plain.body());

  auto small = v.get("/short.asp", {{"Accept-Encoding", "gzip"}});
  EXPECT_EQ(small.body(), "short");
  EXPECT_EQ(header(small, http::field::vary), "") << "too small to be worth it";
}

TEST_F(CompressionTest, AStreamAndAnHttp10ClientGetThePlainBytes) {
  RawConnection streamed(server->port());
  // "Connection: close" makes the server end the connection, which is what lets read_all finish.
  streamed.write("GET /streamed.asp HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept-Encoding: gzip\r\nConnection: close\r\n\r\n");
  std::string answer = streamed.read_all();
  EXPECT_NE(answer.find("Transfer-Encoding: chunked\r\n"), std::string::npos);
  EXPECT_EQ(answer.find("Content-Encoding"), std::string::npos);
  EXPECT_NE(answer.find(encode_gbk(long_text)), std::string::npos);

  RawConnection old(server->port());
  old.write("GET /long.asp HTTP/1.0\r\nAccept-Encoding: gzip\r\n\r\n");
  answer = old.read_all();
  EXPECT_EQ(answer.find("Content-Encoding"), std::string::npos);
  // The text follows the blank line directly and ends the answer, so the HTTP/1.0 reply is neither
  // compressed nor chunked.
  EXPECT_TRUE(answer.ends_with("\r\n\r\n" + encode_gbk(long_text)));
}

TEST_F(CompressionTest, AcceptEncodingDecidesAndQZeroRefuses) {
  struct Case {
    const char* accept_encoding;
    bool gzip;
  };
  // A coding named outright outweighs the star, so "*, gzip;q=0" refuses gzip although "*" alone
  // allows it. Names match in any case, "x-gzip" counts as gzip, and an empty header allows
  // nothing.
  for (const Case& c : {Case{"gzip", true}, Case{"GZIP", true}, Case{"deflate, gzip;q=0.5", true},
                        Case{"x-gzip", true}, Case{"*", true}, Case{"gzip;q=0", false}, Case{"gzip; q=0.000", false},
                        Case{"*;q=0", false}, Case{"*, gzip;q=0", false}, Case{"identity", false},
                        Case{"deflate, br", false}, Case{"", false}}) {
    Visitor v(server->port());
    auto answer = v.get("/inc/site.css", {{"Accept-Encoding", c.accept_encoding}});
    EXPECT_EQ(header(answer, http::field::content_encoding), c.gzip ? "gzip" : "") << c.accept_encoding;
    EXPECT_EQ(c.gzip ? gunzip(answer.body()) : answer.body(), sheet) << c.accept_encoding;
  }
}

TEST_F(CompressionTest, AStaticFileOfACompressibleKindHasAGzipCopyWithAWeakTag) {
  Visitor v(server->port());
  const std::string etag = header(v.get("/inc/site.css"), http::field::etag);
  auto compressed = v.get("/inc/site.css", {{"Accept-Encoding", "gzip"}});
  EXPECT_EQ(header(compressed, http::field::content_encoding), "gzip");
  // The gzip copy has other bytes than the plain file, so it cannot share the strong tag; the weak
  // form says only that the content is equivalent.
  EXPECT_EQ(header(compressed, http::field::etag), "W/" + etag);
  EXPECT_EQ(header(compressed, http::field::content_type), "text/css");
  EXPECT_EQ(gunzip(compressed.body()), sheet);

  // Sending the weak tag back must give 304 with that same tag, so a client can keep its gzip
  // copy.
  auto again = v.get("/inc/site.css", {{"Accept-Encoding", "gzip"}, {"If-None-Match", "W/" + etag}});
  EXPECT_EQ(again.result_int(), 304);
  EXPECT_EQ(header(again, http::field::etag), "W/" + etag);

  // The first is left plain for its kind, the second for its size of 19 bytes. Neither reply
  // depends on Accept-Encoding, so neither carries Vary.
  for (const char* file : {"/pics/big.jpg", "/inc/small.css"}) {
    auto answer = v.get(file, {{"Accept-Encoding", "gzip"}});
    EXPECT_EQ(header(answer, http::field::content_encoding), "") << file;
    EXPECT_EQ(header(answer, http::field::vary), "") << file;
  }
}

}  // namespace
}  // namespace lanteva
