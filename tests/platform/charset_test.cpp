// Pages labelled UTF-8: valid text comes back unchanged, and each byte
// that starts no valid sequence becomes one U+FFFD.
#include "platform/charset.h"

#include <gtest/gtest.h>

namespace lanteva {
namespace {

TEST(DecodeLabelled, KeepsValidUtf8ByteForByte) {
  const std::string cases[] = {
      "",
      "plain ascii longer than one word of eight bytes",
      "\xE4\xB8\xAD\xE6\x96\x87 and ascii \xE4\xB8\xAD",
      "\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF",  // the edges of two and three bytes
      "\xEF\xBF\xBE\xEF\xBF\xBD\xEF\xBB\xBF",                              // U+FFFE, U+FFFD, a mark not in front
      "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",                                  // U+10000, U+10FFFF
      std::string("nul \0 inside", 12),
  };
  for (const std::string& text : cases) EXPECT_EQ(decode_labelled(text, "utf-8"), text) << text;
  EXPECT_EQ(decode_labelled("\xEF\xBB\xBF" "a", "utf-8"), "a");  // but for a mark in front
}

TEST(DecodeLabelled, ReplacesEachByteThatStartsNoValidUtf8Sequence) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  const Case cases[] = {
      {"abcdefghij\xFF" "k", "abcdefghij\xEF\xBF\xBD" "k"},
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                                   // overlong
      {"\xE0\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},                   // overlong of three
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},                   // a surrogate
      {"ab\xE4\xB8", "ab\xEF\xBF\xBD\xEF\xBF\xBD"},                               // cut short at the end
  };
  for (const Case& c : cases) EXPECT_EQ(decode_labelled(c.bytes, "UTF-8"), c.text) << c.bytes;
}

}  // namespace
}  // namespace lanteva
