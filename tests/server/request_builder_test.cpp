/*
 * Builds HTTP messages by hand and checks what a page then reads from the query, form, cookies and
 * server variables. A test composes a message with request_of, may add headers, and passes it to
 * build, which splits the target and gives message, target and a fixed peer to build_request.
 * Non-ASCII text goes in as GBK bytes, escaped or raw, so those checks cover the conversion too.
 * The last tests call host_name_of and split_target directly.
 */
#include "server/request_builder.h"

#include "platform/gbk.h"

#include <gtest/gtest.h>

namespace lanteva::server {
namespace {

HttpRequest request_of(http::verb method, const std::string& target, const std::string& content_type = "",
                       const std::string& body = "") {
  // Beast writes the version as major times ten plus minor, so 11 is HTTP/1.1.
  HttpRequest request(method, target, 11);
  request.set(http::field::host, "abc.example.com:8080");
  if (!content_type.empty()) request.set(http::field::content_type, content_type);
  request.body() = body;
  // Sets Content-Length from the body, so it must come after the assignment: the body a=1 gives 3.
  // Headers are stored in the order set here, and the walk test below relies on that order.
  request.prepare_payload();
  return request;
}

// The target must be one that split_target accepts, because its result is dereferenced at once.
// The remote and local addresses differ, so a mix-up between them would show in the server
// variables.
std::shared_ptr<host::Request> build(const HttpRequest& request) {
  return build_request(request, *split_target(view_of(request.target())), Peer{"10.0.0.9", 5555, "10.0.0.1", 8080});
}

TEST(RequestBuilder, QueryAndUrlEncodedFormAreDecodedFromGbk) {
  auto request = build(request_of(http::verb::post, "/a.asp?city=%C9%CF%BA%A3&lm=1&lm=2&flag&x=a+b",
                                  "application/x-www-form-urlencoded; charset=gbk",
                                  "name=%D5%C5%C8%FD&note=1%2B1%3D2&empty="));
  EXPECT_EQ(request->QueryString("city"), Variant("上海"));
  // Repeated names are joined with a comma and a space in the order sent, and the lookup ignores
  // the case of the name.
  EXPECT_EQ(request->QueryString("LM"), Variant("1, 2"));
  EXPECT_EQ(request->QueryString("flag"), Variant(""));
  EXPECT_EQ(request->QueryString("x"), Variant("a b"));
  EXPECT_EQ(request->Form("name"), Variant("张三"));
  // An escaped plus stays a plus, while the bare one in x=a+b became a space.
  EXPECT_EQ(request->Form("note"), Variant("1+1=2"));
  EXPECT_EQ(request->Form("empty"), Variant(""));
  // Form does not fall back to the query. A name that was not sent gives Empty, unlike flag and
  // empty above, which were sent without a value and give "".
  EXPECT_TRUE(request->Form("city").is_empty());
}

TEST(RequestBuilder, MultipartTextFieldsAreReadAndFilePartsSkipped) {
  // Multipart text is not percent-encoded, so the title travels as raw GBK bytes. The file part
  // holds --XyZ in the middle of a line, which must not end it, and one header name is in lower
  // case.
  std::string body =
      "--XyZ\r\n"
      "Content-Disposition: form-data; name=\"title\"\r\n\r\n" +
      encode_gbk("数学辅导") +
      "\r\n--XyZ\r\n"
      "Content-Disposition: form-data; name=\"pic\"; filename=\"a.jpg\"\r\n"
      "Content-Type: image/jpeg\r\n\r\n"
      "\xff\xd8\xff binary --XyZ lookalike\r\n"
      "--XyZ\r\n"
      "content-disposition: form-data; name=\"lm\"\r\n\r\n1\r\n"
      "--XyZ\r\n"
      "Content-Disposition: form-data; name=\"lm\"\r\n\r\n2\r\n"
      "--XyZ--\r\n";
  auto request = build(request_of(http::verb::post, "/a.asp", "multipart/form-data; boundary=XyZ", body));
  EXPECT_EQ(request->Form("title"), Variant("数学辅导"));
  EXPECT_EQ(request->Form("lm"), Variant("1, 2"));
  // Asks for the name itself, since a file part must leave no entry at all, not even an empty one.
  EXPECT_FALSE(request->form.has("pic"));
}

TEST(RequestBuilder, ATruncatedMultipartBodyKeepsThePartsBeforeTheBreak) {
  std::string body =
      "--b\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n"
      "--b\r\nContent-Disposition: form-data; name=\"b\"\r\n\r\nno end";
  // The boundary is quoted in the header but not in the body, so the quotes must be removed before
  // the two are compared.
  auto request = build(request_of(http::verb::post, "/a.asp", "multipart/form-data; boundary=\"b\"", body));
  EXPECT_EQ(request->Form("a"), Variant("1"));
  // The last part has no closing boundary, so its value is dropped rather than stored cut short.
  EXPECT_FALSE(request->form.has("b"));
}

TEST(RequestBuilder, CookiesAndServerVariables) {
  auto http_request = request_of(http::verb::get, "/vemo/x.asp?q=1");
  http_request.set(http::field::cookie, "LANTEVASESSION=abc; city=%C9%CF%BA%A3");
  http_request.set(http::field::referer, "http://abc.example.com/from.asp");
  auto request = build(http_request);

  EXPECT_EQ(request->Cookies("city"), Variant("上海"));
  EXPECT_EQ(request->Cookies("lantevasession"), Variant("abc"));
  EXPECT_EQ(request->ServerVariables("SERVER_NAME"), Variant("abc.example.com"));
  EXPECT_EQ(request->ServerVariables("HTTP_HOST"), Variant("abc.example.com:8080"));
  EXPECT_EQ(request->ServerVariables("HTTP_REFERER"), Variant("http://abc.example.com/from.asp"));
  EXPECT_EQ(request->ServerVariables("REMOTE_ADDR"), Variant("10.0.0.9"));
  EXPECT_EQ(request->ServerVariables("REQUEST_METHOD"), Variant("GET"));
  EXPECT_EQ(request->ServerVariables("URL"), Variant("/vemo/x.asp"));
  EXPECT_EQ(request->ServerVariables("SCRIPT_NAME"), Variant("/vemo/x.asp"));
  // The query string has no question mark.
  EXPECT_EQ(request->ServerVariables("QUERY_STRING"), Variant("q=1"));
  EXPECT_EQ(request->ServerVariables("HTTP_USER_AGENT"), Variant(""));
}

// Every variable a page walking the collection sees, in order, made after
// the request they came from is gone.
TEST(RequestBuilder, ServerVariablesWalkInTheirOrderWithTheirValues) {
  // Declared outside the block so that it outlives the message; a value still pointing into the
  // message would dangle by the time of the walk.
  std::shared_ptr<host::Request> request;
  {
    auto sent = request_of(http::verb::post, "/vemo/x.asp?q=%C9%CF", "application/x-www-form-urlencoded", "a=1");
    // insert adds a second field where set would replace the first. The two spellings give one
    // variable, HTTP_X_TAG.
    sent.insert("X-Tag", "1");
    sent.insert("x-tag", "2");  // a repeated field keeps its place and takes its last value
    sent.set(http::field::referer, "http://abc.example.com/" + encode_gbk("上海") + ".asp");
    request = build(sent);
  }
  std::vector<std::pair<std::string, std::string>> walked;
  for (const auto& key : request->server_variables().keys()) {
    walked.emplace_back(key, text_of(request->ServerVariables(key)));
  }
  // Fixed variables come first, then the headers in the order sent, then the user agent and cookie
  // that were not sent, as empty strings. QUERY_STRING keeps its escapes, while the raw GBK in the
  // referer is decoded.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"REQUEST_METHOD", "POST"},
      {"SERVER_PROTOCOL", "HTTP/1.1"},
      {"SERVER_NAME", "abc.example.com"},
      {"SERVER_PORT", "8080"},
      {"SERVER_SOFTWARE", "lanteva"},
      {"HTTPS", "off"},
      {"LOCAL_ADDR", "10.0.0.1"},
      {"REMOTE_ADDR", "10.0.0.9"},
      {"REMOTE_HOST", "10.0.0.9"},
      {"REMOTE_PORT", "5555"},
      {"SCRIPT_NAME", "/vemo/x.asp"},
      {"PATH_INFO", "/vemo/x.asp"},
      {"URL", "/vemo/x.asp"},
      {"QUERY_STRING", "q=%C9%CF"},
      {"CONTENT_TYPE", "application/x-www-form-urlencoded"},
      {"CONTENT_LENGTH", "3"},
      {"HTTP_HOST", "abc.example.com:8080"},
      {"HTTP_CONTENT_TYPE", "application/x-www-form-urlencoded"},
      {"HTTP_CONTENT_LENGTH", "3"},
      {"HTTP_X_TAG", "2"},
      {"HTTP_REFERER", "http://abc.example.com/上海.asp"},
      {"HTTP_USER_AGENT", ""},
      {"HTTP_COOKIE", ""},
  };
  EXPECT_EQ(walked, expected);
}

TEST(RequestBuilder, ACombinedLookupFallsThroughToTheServerVariables) {
  auto sent = request_of(http::verb::get, "/vemo/x.asp?id=1");
  sent.set(http::field::user_agent, "probe");
  auto request = build(sent);
  EXPECT_EQ((*request)("url"), Variant("/vemo/x.asp"));
  EXPECT_EQ((*request)("Http_User_Agent"), Variant("probe"));
  EXPECT_EQ((*request)("HTTP_REFERER"), Variant(""));
  EXPECT_TRUE((*request)("page").is_empty());
  // An Accept header that was not sent gives Empty, whereas the missing referer above gives "".
  EXPECT_TRUE((*request)("HTTP_ACCEPT").is_empty());

  // The query is asked before the server variables, so a visitor's own URL parameter hides the
  // path.
  auto shadowed = build(request_of(http::verb::get, "/vemo/x.asp?URL=mine"));
  EXPECT_EQ((*shadowed)("url"), Variant("mine"));
}

TEST(RequestBuilder, HostNamesLoseTheirPort) {
  EXPECT_EQ(host_name_of("localhost"), "localhost");
  EXPECT_EQ(host_name_of("127.0.0.1:8080"), "127.0.0.1");
  // An IPv6 address has colons of its own, so the port is what follows the bracket, not what
  // follows the first colon.
  EXPECT_EQ(host_name_of("[::1]:8080"), "::1");
  EXPECT_EQ(host_name_of(""), "");
}

TEST(RequestTarget, PathIsPercentDecodedAndTheQueryKeptAsSent) {
  // A plus means a space only in the query, so the path keeps it. The query stays raw: %41 is not
  // turned into A.
  auto target = split_target("/vemo/%C9%CF+a.asp?x=%41");
  ASSERT_TRUE(target);
  EXPECT_EQ(target->path, "/vemo/上+a.asp");
  EXPECT_EQ(target->query, "x=%41");
  // Only a path is taken as a target: an absolute URL is refused, and so is a path that decodes to
  // a NUL byte.
  EXPECT_FALSE(split_target("http://host/x"));
  EXPECT_FALSE(split_target("/a%00.asp"));
}

}  // namespace
}  // namespace lanteva::server
