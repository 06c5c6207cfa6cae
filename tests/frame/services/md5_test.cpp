#include "frame/md5.h"
#include "frame/registry.h"
#include "frame/setup.h"

#include <gtest/gtest.h>

#include <string>

namespace lanteva {
namespace {

struct DigestCase {
  std::string text;
  const char* digest;
};

TEST(Md5Digest, AsciiTextGivesThePublishedDigestOfItsBytes) {
  const DigestCase cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {" abc ", "01c9a8945abead949b46c77cf3245b8a"},      // blanks are digested like any character
      {std::string(55, 'A'), "e38a93ffe074a99b3fed47dfbe37db21"},  // the most one block holds
      {std::string(56, 'A'), "a2f3e2024931bd470555002aa5ccc010"},  // the first that needs two
      {std::string(119, 'x'), "ab347a5f68c8a443cfcddc633f12c24f"},
      {std::string(120, 'x'), "fb98667f98096de92620b64f46e1c5b5"},
  };
  for (const DigestCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(frame::md5_digest(c.text), c.digest);
  }
}

// A double-byte character's code is widened with its sign: its lead byte
// lands after its trail byte and 0xFF fills the rest of the word, or both
// fall off the word's top when the character is the word's last.
TEST(Md5Digest, ChineseCharactersFollowTheSignExtensionRule) {
  const DigestCase cases[] = {
      {"a上", "cc19c9a8f05c9712946384c8b8669683"},    // word 0: 61 CF C9 FF
      {"上海", "e941e43938074bfdc61b3edbc641900b"},   // word 0: CF EB FF FF
      {"abc上", "2ad2e3298c2a0c70a807ad885f532f71"},  // = MD5 of 61 62 63 CF
  };
  for (const DigestCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(frame::md5_digest(c.text), c.digest);
  }
}

TEST(SetupMd5, DigestsTheTextOfItsArgumentAndLeavesItUnchanged) {
  setup component;
  Variant password("abc");
  EXPECT_EQ(component.MD5(password), Variant("900150983cd24fb0d6963f7d28e17f72"));
  EXPECT_EQ(password, Variant("abc"));

  Variant nothing;
  EXPECT_EQ(component.MD5(nothing), Variant("d41d8cd98f00b204e9800998ecf8427e"));
  Variant number(std::int32_t{123});
  EXPECT_EQ(component.MD5(number), Variant(frame::md5_digest("123")));
}

}  // namespace
}  // namespace lanteva
