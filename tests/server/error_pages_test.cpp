// The host's error answers over the real server: whatever refuses a
// request (the framing, the gate, the site, a failing page), the visitor
// gets a short Chinese page with its status and a way back.
#include "platform/gbk.h"
#include "server/loopback.h"
#include "support/test_databases.h"

#include <gtest/gtest.h>

namespace lanteva {
namespace {

using test_support::LoopbackOptions;
using test_support::LoopbackServer;
using test_support::RawConnection;

// One failing method sits at a public and a back-office address. The second gives the cross-site
// case a page that exists, so its 403 cannot be mistaken for a missing page.
const Registry& failing_registry() {
  static const Registry registry = [] {
    Registry r;
    // The message carries the word "secret", which the tests look for in the body to show that
    // exception text stays inside the server. The return type is spelled out because a lambda that
    // only throws would otherwise return void.
    r.add_method("fail", [](setup&, Arguments&) -> Variant { throw VbError("Type mismatch: secret detail"); });
    r.page("/fail.asp", "fail");
    r.page("/vemo/admin_denglu/fail.asp", "fail");
    return r;
  }();
  return registry;
}

class ErrorPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch = test_support::ScratchDatabase::create(test_support::TestEngine::sqlite);
    LoopbackOptions options;
    // Two keys are allowed, so a=1&b=2&c=3 is already one too many.
    options.max_request_keys = 2;
    server = std::make_unique<LoopbackServer>(failing_registry(), scratch->connection_string(), options);
  }

  // Reads until the server closes, so a request that would otherwise be kept alive must carry
  // Connection: close.
  std::string exchange(const std::string& bytes) const {
    RawConnection connection(server->port());
    connection.write(bytes);
    return connection.read_all();
  }

  std::unique_ptr<test_support::ScratchDatabase> scratch;
  std::unique_ptr<LoopbackServer> server;
};

// Skips the four bytes of the blank line and decodes the rest from GBK, so that it compares with
// the Chinese literals here. An answer without a complete head gives an empty string, which fails
// the searches for page text.
std::string body_of(const std::string& answer) {
  auto end_of_head = answer.find("\r\n\r\n");
  return end_of_head == std::string::npos ? "" : decode_gbk(answer.substr(end_of_head + 4));
}

TEST_F(ErrorPagesTest, EveryRefusalIsAChinesePageWithItsStatusAndTheWayHome) {
  struct Case {
    const char* what;
    std::string request;
    const char* status_line;
    const char* heading;
  };
  // Host and Connection: close travel together; the "no Host" case leaves out both.
  const std::string host = "Host: 127.0.0.1\r\nConnection: close\r\n";
  for (const Case& c : {
           Case{"no Host", "GET /fail.asp HTTP/1.1\r\n\r\n", "HTTP/1.1 400 Bad Request\r\n", "400 请求有误"},
           Case{"cross-site", "GET /vemo/admin_denglu/fail.asp HTTP/1.1\r\n" + host + "Sec-Fetch-Site: cross-site\r\n\r\n",
                "HTTP/1.1 403 Forbidden\r\n", "403 禁止访问"},
           Case{"nothing there", "GET /nothing.asp HTTP/1.1\r\n" + host + "\r\n", "HTTP/1.1 404 Not Found\r\n",
                "404 找不到页面"},
           Case{"DELETE", "DELETE /fail.asp HTTP/1.1\r\n" + host + "\r\n", "HTTP/1.1 405 Method Not Allowed\r\n",
                "405 不支持的请求方法"},
           Case{"three keys", "GET /fail.asp?a=1&b=2&c=3 HTTP/1.1\r\n" + host + "\r\n",
                "HTTP/1.1 413 Payload Too Large\r\n", "413 请求过大"},
           Case{"a long head", "GET /fail.asp HTTP/1.1\r\n" + host + "Cookie: a=" + std::string(9000, 'x') + "\r\n\r\n",
                "HTTP/1.1 431 Request Header Fields Too Large\r\n", "431 请求头过大"},
           Case{"a failing page", "GET /fail.asp HTTP/1.1\r\n" + host + "\r\n", "HTTP/1.1 500 Internal Server Error\r\n",
                "500 服务器内部错误"},
       }) {
    const std::string answer = exchange(c.request);
    const std::string body = body_of(answer);
    EXPECT_TRUE(answer.starts_with(c.status_line)) << c.what << ": " << answer.substr(0, 200);
    // The head is searched in the raw answer, as it is plain ASCII; the Chinese text is searched
    // in the decoded body.
    EXPECT_NE(answer.find("Content-Type: text/html; charset=gb2312\r\n"), std::string::npos) << c.what;
    EXPECT_NE(body.find("<title>" + std::string(c.heading) + "</title>"), std::string::npos) << c.what << ": " << body;
    EXPECT_NE(body.find("<a href=\"/\">返回后台首页</a>"), std::string::npos) << c.what;
    EXPECT_EQ(body.find("secret"), std::string::npos) << c.what << ": no internals";
  }
}

TEST_F(ErrorPagesTest, TheNotFoundPageInFull) {
  const std::string answer = exchange("GET /nothing.asp HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
  // Compares the whole body, line ends included, so any change to the shared page layout shows up
  // here. The heading stands twice, in the title and in the h3.
  EXPECT_EQ(body_of(answer),
            "<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\r\n"
            "<title>404 找不到页面</title>\r\n</head>\r\n<body>\r\n<h3>404 找不到页面</h3>\r\n"
            "<p>这个地址没有页面或文件。</p>\r\n<p><a href=\"/\">返回后台首页</a></p>\r\n</body>\r\n</html>\r\n");
}

}  // namespace
}  // namespace lanteva
