/*
 * Checks conversion between UTF-8 and GBK bytes in both directions, plain and percent-escaped,
 * mostly through tables of input and expected output. One test takes iconv as the reference and
 * compares it with encode_gbk across the Unicode range; the last calls the functions from eight
 * threads at once. The two directions treat what they can't convert differently: decoding puts
 * U+FFFD for bad bytes, while encoding writes a decimal character reference, so text outside GBK
 * does not survive a round trip unchanged.
 */
#include "platform/gbk.h"

#include "platform/iconv_converter.h"
#include "platform/vb_text.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace lanteva {
namespace {

const std::string kEmoji = "\xF0\x9F\x98\x80";  // U+1F600, outside GBK
const std::string kReplacement = "\xEF\xBF\xBD";

// A bad byte costs only itself: in D6 D0 FF CE C4 the FF becomes one U+FFFD and reading resumes at
// CE, so the second character is still found.
TEST(Gbk, DecodeReadsGb18030AndReplacesBadBytes) {
  struct Case {
    std::string bytes, utf8;
  };
  // A literal is split after an escape when the next character is a hex digit: "\xC4abc" would
  // read as one oversized escape instead of C4 followed by abc.
  const Case cases[] = {
      {"abc", "abc"},
      {"\xD6\xD0\xCE\xC4" "abc", "中文abc"},
      {"\xC9\xCF", "上"},
      {"\xA3\xA4", "\xEF\xBF\xA5"},                 // full-width yen
      {"\x81\x30\x81\x30", "\xC2\x80"},             // four-byte form, U+0080
      {"\x90\x30\x81\x30", "\xF0\x90\x80\x80"},     // four-byte form, U+10000
      {"\x80", "\xE2\x82\xAC"},                     // euro sign of code page 936
      {"\xFF", kReplacement},
      {"\xD6\xD0\xFF\xCE\xC4", "中" + kReplacement + "文"},
      {"\x81 b", kReplacement + " b"},            // bad lead byte, the blank survives
      {"a\xD6", "a" + kReplacement},              // cut off at the end
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decode_gbk(c.bytes), c.utf8) << c.utf8;
  }
}

// Malformed UTF-8 gives one &#65533; (U+FFFD in decimal) for each byte that can't be used, so the
// three bytes of a surrogate give three. Markup characters in the input pass through unescaped, as
// the first case shows.
TEST(Gbk, EncodeWritesWhatGbkLacksAsCharacterReferences) {
  struct Case {
    std::string utf8, bytes;
  };
  const Case cases[] = {
      {"abc<&>", "abc<&>"},
      {"中文abc", "\xD6\xD0\xCE\xC4" "abc"},
      {"\xE2\x82\xAC", "\x80"},                          // euro sign: code page 936 has it
      {kEmoji, "&#128512;"},
      {"a" + kEmoji + "中", "a&#128512;\xD6\xD0"},
      {"\xC2\xA0", "&#160;"},                            // no-break space
      {"\xE2\x80\x94", "\xA1\xAA"},                      // em dash
      {"\xFF" "a", "&#65533;a"},                         // not UTF-8 at all
      {"\xE4\xB8" "a", "&#65533;&#65533;a"},             // cut off before ASCII
      {"\xE4" "ab", "&#65533;ab"},                       // a lead byte alone
      {"中\xE4\xB8", "\xD6\xD0&#65533;&#65533;"},        // cut off at the end
      {"\xEF\xBC\x8C\xEF\xBC", "\xA3\xAC&#65533;&#65533;"},  // a full-width comma, then one cut off
      {"\xED\xA0\x80", "&#65533;&#65533;&#65533;"},      // a surrogate
      {"\xC0\x80", "&#65533;&#65533;"},                   // overlong
  };
  for (const Case& c : cases) {
    EXPECT_EQ(encode_gbk(c.utf8), c.bytes) << c.utf8;
  }
}

// ASCII goes a word at a time: a character at every place within and
// across words, and after a reference, which outgrows the room.
TEST(Gbk, EncodeCopiesAsciiAroundACharacterAtAnyPlace) {
  // The offsets run past two eight-byte words, and at least three ASCII characters still follow
  // the middle one. The two middles change the length in opposite ways: three UTF-8 bytes shrink
  // to two, and the emoji's four grow to nine.
  for (std::size_t before = 0; before <= 17; ++before) {
    for (const auto& [middle, bytes] : {std::pair<std::string, std::string>{"中", "\xD6\xD0"}, {kEmoji, "&#128512;"}}) {
      const std::string ascii = "0123456789abcdefghij";
      const std::string text = ascii.substr(0, before) + middle + ascii.substr(before);
      EXPECT_EQ(encode_gbk(text), ascii.substr(0, before) + bytes + ascii.substr(before)) << before;
    }
  }
}

TEST(Gbk, EncodeGivesIconvsBytesForEveryCharacter) {
  IconvConverter iconv("GBK", "UTF-8");
  std::string text, expected;
  int differing = 0;
  for (char32_t c = 1; c <= 0x10FFFF; ++c) {
    // Surrogates are not characters and have no valid UTF-8 form, so there is nothing to compare.
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const std::string utf8 = to_utf8(c);
    std::string bytes;
    // When iconv does not report the whole input as converted, the character counts as missing
    // from GBK and the expected bytes become its reference, such as &#128512; for U+1F600.
    if (iconv.convert(utf8, bytes) != utf8.size()) bytes = "&#" + std::to_string(static_cast<unsigned long>(c)) + ";";
    // The counter moves only on a mismatch, and only the first five are reported, so a broken
    // table does not flood the log with a million failures.
    if (encode_gbk(utf8) != bytes && ++differing <= 5) ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned long>(c);
    text += utf8;
    expected += bytes;
  }
  // The joined text is over four million bytes long. EXPECT_TRUE on the comparison keeps both
  // strings out of a failure message, which EXPECT_EQ would print.
  EXPECT_TRUE(encode_gbk(text) == expected) << "the characters encoded together differ from each alone";
}

TEST(Gbk, RoundTripKeepsGbkTextAndSpellsOutTheRest) {
  const std::string text = "家教中心，欢迎！ABC 123 ￥ €";
  EXPECT_EQ(decode_gbk(encode_gbk(text)), text);
  // The reference is plain ASCII once encoded, so decoding has no reason to turn it back into the
  // emoji.
  EXPECT_EQ(decode_gbk(encode_gbk("笑" + kEmoji)), "笑&#128512;");
}

TEST(Gbk, Cp936CodeOfOneCharacter) {
  struct Case {
    char32_t c;
    // An optional and not a zero for "no code", because zero is the real code of U+0000. A code of
    // two bytes has the lead byte on top: 0xD6D0 is D6, then D0.
    std::optional<unsigned> code;
  };
  const Case cases[] = {
      {U'A', 0x41},       {U'\0', 0x00},      {U'中', 0xD6D0},   {U'上', 0xC9CF},
      {U'，', 0xA3AC},     {U'\u20AC', 0x80},  {U'\U0001F600', std::nullopt},
      {U'\u00A0', std::nullopt},  {0xD800, std::nullopt},  {0x110000, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cp936_code(c.c), c.code) << std::hex << static_cast<unsigned>(c.c);
  }
}

// Escapes become bytes before GBK is read, so a character may arrive escaped, raw or with
// lower-case digits. A percent sign without two hex digits after it stays as it is: in %%41 the
// first one is kept and %41 becomes A.
TEST(Gbk, PercentDecodeTakesPlusAndBytesThenGbk) {
  struct Case {
    const char* text;
    std::string utf8;
  };
  const Case cases[] = {
      {"a+b", "a b"},
      {"%D6%D0%CE%C4", "中文"},
      {"%d6%d0x", "中x"},
      {"%2B%25", "+%"},
      {"100%", "100%"},
      {"%zz", "%zz"},
      {"%4", "%4"},
      {"%41%", "A%"},
      {"%%41", "%A"},
      {"\xD6\xD0", "中"},
      {"%FF", kReplacement},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(percent_decode_gbk(c.text), c.utf8) << c.text;
  }
}

// The reference for a character outside GBK is made first and then escaped like other text, so its
// &, # and ; become %26, %23 and %3B. A literal plus must be escaped too, since a bare one stands
// for a blank.
TEST(Gbk, PercentEncodeForLinks) {
  struct Case {
    std::string utf8;
    const char* text;
  };
  const Case cases[] = {
      {"中 a-_.~", "%D6%D0+a-_.~"},
      {"a&b=c/d?", "a%26b%3Dc%2Fd%3F"},
      {"+%", "%2B%25"},
      {kEmoji, "%26%23128512%3B"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(percent_encode_gbk(c.utf8), c.text) << c.utf8;
  }
  EXPECT_EQ(percent_decode_gbk(percent_encode_gbk("上海 = 中文&x")), "上海 = 中文&x");
}

TEST(Gbk, ThreadsConvertAtTheSameTimeWithoutMixingUp) {
  const std::string utf8 = "中文abc，上海" + kEmoji;
  const std::string bytes = encode_gbk(utf8);
  const std::string bad = "\xD6\xD0\xFF\xCE\xC4\x81";
  // Both expected results are made before any thread starts. The bad input ends in a cut-off lead
  // byte, so a converter that carried state into the next call would give itself away.
  const std::string bad_decoded = decode_gbk(bad);
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) {
        if (encode_gbk(utf8) != bytes) ++wrong;
        if (decode_gbk(bad) != bad_decoded) ++wrong;
        if (cp936_code(U'中') != 0xD6D0u) ++wrong;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace lanteva
