/*
 * Checks how a page's output is buffered, encoded as GBK and passed to a sink, and how a page is
 * stopped. Write adds to the buffer; the first Flush sends the head, and a Flush with something
 * buffered sends it as one body part. End and Redirect leave the page by throwing PageEnd, but
 * Redirect throws VbError once the head is out. With KeptText::none a response holds only the
 * encoded bytes, and asking for its text is an error.
 */
#include "platform/host/response.h"

#include "platform/gbk.h"

#include <gtest/gtest.h>

namespace lanteva::host {
namespace {

// Records what a response sends, so a test can count the heads and see where one body part ends
// and the next begins.
struct RecordingSink : ResponseSink {
  int heads = 0;
  int status = 0;
  std::vector<std::pair<std::string, std::string>> headers;
  std::vector<std::string> parts;
  bool peer_there = true;

  void send_head(int s, const std::vector<std::pair<std::string, std::string>>& h) override {
    ++heads;
    status = s;
    headers = h;
  }
  // Copies the bytes, because a view does not keep them alive after the call.
  void send_body_part(std::string_view bytes) override { parts.emplace_back(bytes); }
  bool connected() const override { return peer_there; }
};

TEST(Response, WriteAppendsTextOfValuesAndNothingForEmptyOrNull) {
  Response response;
  response.Write(Variant());
  response.Write(Variant::null());
  response.Write(Variant(std::int32_t{42}));
  response.Write(Variant(true));
  response.Write("上海");
  response.Write(std::string(" end"));
  EXPECT_EQ(response.body(), "42True上海 end");
}

TEST(Response, RedirectDropsWhatWasWrittenAndStopsThePage) {
  Response response;
  response.Write("never seen");
  // The exception unwinds the page, so the status, the address and the emptied buffer must be in
  // place before it is thrown.
  EXPECT_THROW(response.Redirect("admin_admin.asp?"), PageEnd);
  EXPECT_EQ(response.status(), 302);
  EXPECT_EQ(response.redirect_address(), "admin_admin.asp?");
  EXPECT_EQ(response.body(), "");
}

TEST(Response, EndStopsThePageAndKeepsWhatWasWritten) {
  Response response;
  response.Write("kept");
  EXPECT_THROW(response.End(), PageEnd);
  EXPECT_EQ(response.body(), "kept");
  EXPECT_TRUE(response.redirect_address().empty());
}

TEST(Response, FlushSendsTheHeadOnceThenEachBufferedPieceInGbk) {
  RecordingSink sink;
  Response response(&sink);
  response.add_header("Set-Cookie", "a=1");
  response.Write("第一");
  response.Flush();
  response.Flush();  // nothing new: no empty part
  response.Write("second");
  response.Flush();

  EXPECT_EQ(sink.heads, 1);
  EXPECT_EQ(sink.status, 200);
  auto has = [&](const std::string& name, const std::string& value) {
    return std::find(sink.headers.begin(), sink.headers.end(), std::pair{name, value}) != sink.headers.end();
  };
  EXPECT_TRUE(has("Set-Cookie", "a=1"));
  // The test never adds this header; the response supplies it. The charset is named gb2312
  // although the body is encoded as GBK.
  EXPECT_TRUE(has("Content-Type", "text/html; charset=gb2312"));
  EXPECT_EQ(sink.parts, (std::vector<std::string>{encode_gbk("第一"), "second"}));
  EXPECT_TRUE(response.flushed());
  EXPECT_EQ(response.body(), "");
}

TEST(Response, TextEncodedBeforehandGoesOutAsTheSameBytesInItsPlace) {
  static const EncodedText menu("<option>上海</option>");
  RecordingSink sink;
  Response response(&sink);
  response.Write("省份：");
  response.Write(menu);
  response.Write("x");
  // The same output read in two forms: body gives the UTF-8 text, encoded_body the GBK bytes, with
  // the ready-made piece in its place in both.
  EXPECT_EQ(response.body(), "省份：<option>上海</option>x");
  EXPECT_EQ(response.encoded_body(), encode_gbk("省份：<option>上海</option>x"));

  response.Flush();
  response.Write(menu);
  response.Write("€");
  response.Flush();
  // Everything written between two Flush calls goes out as one part, whether it was encoded
  // beforehand or not.
  EXPECT_EQ(sink.parts, (std::vector<std::string>{encode_gbk("省份：<option>上海</option>x"),
                                                  encode_gbk("<option>上海</option>€")}));
}

TEST(Response, TheHostsResponseKeepsOnlyTheGbkBytes) {
  static const EncodedText menu("<option>上海</option>");
  RecordingSink sink;
  Response response(&sink, KeptText::none);
  response.Write("第一");
  response.Write(Variant(std::int32_t{7}));
  response.Write(menu);
  response.Write("€😀");
  // The literal is split before the 7 because that is a hex digit and would join the escape. The
  // euro sign takes the single byte 80, and the emoji becomes a reference.
  EXPECT_EQ(response.encoded_body(), "\xB5\xDA\xD2\xBB" "7<option>\xC9\xCF\xBA\xA3</option>\x80&#128512;");
  EXPECT_THROW((void)response.body(), std::logic_error);

  response.Flush();
  response.Write("later");
  EXPECT_THROW(response.Redirect("/elsewhere"), VbError);
  // Still one part: "later" was written but never flushed, and the failed Redirect sent nothing.
  EXPECT_EQ(sink.parts, (std::vector<std::string>{
                            "\xB5\xDA\xD2\xBB" "7<option>\xC9\xCF\xBA\xA3</option>\x80&#128512;"}));

  // A second response on the same sink starts with its own head not yet sent, so its Redirect
  // succeeds.
  Response redirected(&sink, KeptText::none);
  redirected.Write("dropped");
  EXPECT_THROW(redirected.Redirect("/elsewhere"), PageEnd);
  EXPECT_EQ(redirected.encoded_body(), "");
}

TEST(Response, TakingTheBytesHandsOverAllWrittenAndLeavesNone) {
  static const EncodedText menu("<option>上海</option>");
  Response response(nullptr, KeptText::none);
  response.Write("第一");
  response.Write(menu);
  response.Write("x");
  EXPECT_EQ(response.take_encoded_body(), "\xB5\xDA\xD2\xBB<option>\xC9\xCF\xBA\xA3</option>x");
  EXPECT_EQ(response.encoded_body(), "");
  response.Write("后");
  // Only the new character comes out: taking the bytes resets the buffer, and the response can be
  // written to again.
  EXPECT_EQ(response.take_encoded_body(), "\xBA\xF3");
}

TEST(Response, ManySmallPiecesKeepTheirOrderAsTheRoomGrows) {
  Response response(nullptr, KeptText::none);
  std::string expected;
  // The pieces add up to 37,890 bytes, enough to make a small buffer grow repeatedly. The empty
  // writes in between must add nothing.
  for (int n = 0; n < 3000; ++n) {
    const std::string piece = "<td>" + std::to_string(n) + "</td>";
    response.Write(piece);
    response.Write("");
    expected += piece;
  }
  response.Write("上海");
  EXPECT_EQ(response.take_encoded_body(), expected + "\xC9\xCF\xBA\xA3");
  response.Write("x");
  EXPECT_EQ(response.take_encoded_body(), "x");
}

// The next response on the thread writes into the room the last one left.
TEST(Response, AResponseAfterALargerOneHoldsOnlyWhatItWrote) {
  {
    // The inner scope ends this response before the next one begins, so its room is free to be
    // used again.
    Response larger;
    larger.Write(std::string(20000, 'a'));
    EXPECT_EQ(larger.encoded_body().size(), 20000u);
  }
  Response next;
  next.Write("上海");
  next.Write("b");
  EXPECT_EQ(next.body(), "上海b");
  EXPECT_EQ(next.encoded_body(), "\xC9\xCF\xBA\xA3" "b");
  // More than the 20,000 bytes of the earlier response, so the room has to grow while it already
  // holds five bytes that must survive.
  next.Write(std::string(30000, 'c'));
  EXPECT_EQ(next.take_encoded_body(), "\xC9\xCF\xBA\xA3" "b" + std::string(30000, 'c'));
}

TEST(Response, RedirectAfterFlushFailsBecauseTheHeadIsOut) {
  RecordingSink sink;
  Response response(&sink);
  // Nothing has been written, yet this Flush sends the head, and that alone rules out a redirect.
  response.Flush();
  EXPECT_THROW(response.Redirect("/elsewhere"), VbError);
}

TEST(Response, WithoutASinkFlushKeepsBufferingAndTheClientCountsAsThere) {
  Response response;
  response.Write("a");
  response.Flush();
  // No head has gone anywhere, so the response does not count as flushed and the text stays in the
  // buffer.
  EXPECT_FALSE(response.flushed());
  EXPECT_EQ(response.body(), "a");
  EXPECT_TRUE(response.IsClientConnected());

  RecordingSink sink;
  Response connected(&sink);
  // Changed after the response was made: IsClientConnected must ask the sink at the time of the
  // call.
  sink.peer_there = false;
  EXPECT_FALSE(connected.IsClientConnected());
}

}  // namespace
}  // namespace lanteva::host
