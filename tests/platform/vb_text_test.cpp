/*
 * Checks Visual Basic's text functions on UTF-8 strings. Lengths and positions count UTF-16 units
 * from 1, so a Chinese character counts one and an emoji two, whatever their bytes. Case changes
 * and searches that ignore case fold ASCII letters only, and invalid bytes are read as U+FFFD and
 * do not raise an error.
 */
#include "platform/vb_text.h"

#include "platform/variant.h"

#include <gtest/gtest.h>

namespace lanteva {
namespace {

// U+1F600 takes two UTF-16 units, as in the language's own strings.
const std::string kEmoji = "\xF0\x9F\x98\x80";

TEST(VbText, LenCountsUtf16Units) {
  struct Case {
    std::string text;
    std::size_t length;
  };
  // A byte that is not valid UTF-8 counts as one unit, so the long row adds up as 11 + 2 + 12 + 1
  // + 3 = 29.
  const Case cases[] = {
      {"", 0}, {"abc", 3}, {"中文abc", 5}, {kEmoji, 2}, {"a" + kEmoji + "b", 4}, {"\xFF", 1},
      // Runs of ASCII longer than a word, broken inside and at a word's end.
      {"abcdefghijk中文lmnopqrstuvw\xFFxyz", 29}, {"12345678" + kEmoji + "12345678", 18},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Len(c.text), c.length) << c.text;
  }
}

TEST(VbText, LeftRightMidCountCharactersNotBytes) {
  // Counts beyond the text give all there is, and a start beyond its end gives empty text.
  const std::string s = "中文abc";
  EXPECT_EQ(Left(s, 2), "中文");
  EXPECT_EQ(Left(s, 0), "");
  EXPECT_EQ(Left(s, 10), s);
  EXPECT_EQ(Right(s, 4), "文abc");
  EXPECT_EQ(Right(s, 10), s);
  EXPECT_EQ(Mid(s, 2, 2), "文a");
  EXPECT_EQ(Mid(s, 3), "abc");
  EXPECT_EQ(Mid(s, 5, 10), "c");
  EXPECT_EQ(Mid(s, 6), "");
  EXPECT_EQ(Mid(s, 1, 0), "");
}

TEST(VbText, HalfOfASurrogatePairIsNotTaken) {
  const std::string s = kEmoji + "a";
  // The emoji is units 1 and 2, the letter unit 3. A cut between units 1 and 2 drops the half that
  // would be left, so Mid from 2 and the last two units both give just the letter.
  EXPECT_EQ(Left(s, 1), "");
  EXPECT_EQ(Left(s, 2), kEmoji);
  EXPECT_EQ(Mid(s, 2), "a");
  EXPECT_EQ(Right(s, 2), "a");
  EXPECT_EQ(Mid(s, 1, 2), kEmoji);
}

TEST(VbText, PositionZeroIsAnError) {
  EXPECT_THROW(Mid("abc", 0), VbError);
  EXPECT_THROW(InStr("abc", "a", 0), VbError);
}

TEST(VbText, InStrFindsCharacterPositions) {
  struct Case {
    std::string haystack, needle;
    std::size_t start, position;
  };
  // The position counts from the beginning of the text, not from the start given: "bc" searched
  // from 3 in "abcabc" is at 5. An empty needle is found at the start itself, except in empty
  // text, and 0 means not found.
  const Case cases[] = {
      {"中文abc", "a", 1, 3},
      {"中文abc", "文", 1, 2},
      {"中文abc", "文", 3, 0},
      {"中文abc", "bc", 4, 4},
      {"abcabc", "bc", 3, 5},
      {"ABC", "b", 1, 0},
      {"abc", "d", 1, 0},
      {"abc", "", 1, 1},
      {"abc", "", 3, 3},
      {"abc", "a", 4, 0},
      {"", "", 1, 0},
      {"", "a", 1, 0},
      {kEmoji + "a", "a", 1, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InStr(c.haystack, c.needle, c.start), c.position)
        << c.haystack << " / " << c.needle << " from " << c.start;
  }
  EXPECT_EQ(InStrRev("a中a", "a"), 3u);
  EXPECT_EQ(InStrRev("中文中", "中"), 3u);
  // An empty needle is found at the last position when searching from the end.
  EXPECT_EQ(InStrRev("abc", ""), 3u);
  EXPECT_EQ(InStrRev("abc", "x"), 0u);
  EXPECT_EQ(InStrRev("", "a"), 0u);
}

TEST(VbText, TrimRemovesOnlyBlanks) {
  struct Case {
    const char* text;
    const char* trim;
    const char* ltrim;
    const char* rtrim;
  };
  const Case cases[] = {
      {"  a b  ", "a b", "a b  ", "  a b"},
      {"   ", "", "", ""},
      {"\ta\t", "\ta\t", "\ta\t", "\ta\t"},
      {"\r\nx\r\n", "\r\nx\r\n", "\r\nx\r\n", "\r\nx\r\n"},
      {"\xE3\x80\x80x\xE3\x80\x80", "\xE3\x80\x80x\xE3\x80\x80", "\xE3\x80\x80x\xE3\x80\x80",
       "\xE3\x80\x80x\xE3\x80\x80"},  // U+3000 ideographic space stays
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Trim(c.text), c.trim);
    EXPECT_EQ(LTrim(c.text), c.ltrim);
    EXPECT_EQ(RTrim(c.text), c.rtrim);
  }
}

TEST(VbText, ReplaceIsLeftToRightWithoutRescanning) {
  struct Case {
    const char* text;
    const char* find;
    const char* with;
    const char* exact;
    const char* any_case;
  };
  // In "aaa" the first two letters are replaced and the search goes on after them, which leaves
  // one a. Inserted text is not searched again, or replacing b by bb would not end. An empty
  // search text changes nothing.
  const Case cases[] = {
      {"aaa", "aa", "b", "ba", "ba"},
      {"abc", "b", "bb", "abbc", "abbc"},
      {"abc", "", "x", "abc", "abc"},
      {"", "a", "x", "", ""},
      {"中文中", "中", "zh", "zh文zh", "zh文zh"},
      {"Select SELECT select", "select", "x", "Select SELECT x", "x x x"},
      {"exec execute", "EXEC", "&#101xec", "exec execute", "&#101xec &#101xecute"},
      {"\xC3\x84" "A", "a", "x", "\xC3\x84" "A", "\xC3\x84x"},  // only ASCII folds
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Replace(c.text, c.find, c.with), c.exact) << c.text;
    EXPECT_EQ(ReplaceText(c.text, c.find, c.with), c.any_case) << c.text;
  }
}

TEST(VbText, SplitGivesOneMorePieceThanSeparators) {
  using Pieces = std::vector<std::string>;
  // The exception to the rule: empty text gives no pieces, while a lone separator gives two empty
  // ones.
  EXPECT_EQ(Split("", ","), Pieces{});
  EXPECT_EQ(Split("a,b,,c", ","), (Pieces{"a", "b", "", "c"}));
  EXPECT_EQ(Split(",", ","), (Pieces{"", ""}));
  EXPECT_EQ(Split("1, 2", ", "), (Pieces{"1", "2"}));
  // An empty separator leaves the text in one piece.
  EXPECT_EQ(Split("abc", ""), Pieces{"abc"});
  EXPECT_EQ(Split("中|文", "|"), (Pieces{"中", "文"}));
}

TEST(VbText, CaseChangesTouchAsciiOnly) {
  EXPECT_EQ(LCase("AbC\xC3\x84中"), "abc\xC3\x84中");
  EXPECT_EQ(UCase("aBc\xC3\xA4中"), "ABC\xC3\xA4中");
}

TEST(VbText, Utf8RoundTripAndBadBytes) {
  const std::string text = "中" + kEmoji + "a";
  // One element for each code point, so the emoji takes one here although Len() counts two.
  EXPECT_EQ(to_u32(text), (std::u32string{U'中', U'\U0001F600', U'a'}));
  EXPECT_EQ(to_utf8(to_u32(text)), text);
  // A stray continuation byte, a truncated sequence, an overlong form and an
  // encoded surrogate each read as U+FFFD.
  EXPECT_EQ(to_u32("\x80" "a\xE4\xB8" "b\xC0\xAF\xED\xA0\x80"),
            (std::u32string{0xFFFD, U'a', 0xFFFD, 0xFFFD, U'b', 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD,
                            0xFFFD}));
}

}  // namespace
}  // namespace lanteva
