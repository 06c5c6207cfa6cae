// The pattern rules the collection's patterns rely on.
#include "platform/regex/regex.h"

#include <gtest/gtest.h>

namespace lanteva::regex {
namespace {

TEST(Regex, DotStopsAtLineFeedsOnlyAndClassesStayAscii) {
  EXPECT_EQ(find_all("a\rb\nc", "a.+", Case::respected), (std::vector<std::string>{"a\rb"}));
  // The ideographic space and the no-break space count as non-blank, because \s covers ASCII
  // blanks only.
  EXPECT_EQ(find_all("x\u3000y\u00A0z w", "\\S+", Case::respected),
            (std::vector<std::string>{"x\u3000y\u00A0z", "w"}));
  EXPECT_EQ(find_all("中文ab", "\\w+", Case::respected), (std::vector<std::string>{"ab"}));
  // The dot takes the two-byte letter as one character.
  EXPECT_EQ(find_all("<A>Ä</a>", "<a>.</A>", Case::ignored), (std::vector<std::string>{"<A>Ä</a>"}));
}

TEST(Regex, ReadsInvalidUtf8AndBadPatternsWithoutFailing) {
  EXPECT_EQ(find_all("a\xFF" "b", "b", Case::respected), (std::vector<std::string>{"b"}));
  // A pattern that does not compile gives a false result here, and in replace_all() below it
  // leaves the text as it was.
  EXPECT_FALSE(Pattern::compile("(unclosed", Case::respected));
  EXPECT_EQ(replace_all("a$b", "\\$", "$1", Case::respected), "a$1b");  // replacement is literal
  EXPECT_EQ(replace_all("text", "(", "", Case::respected), "text");
}

TEST(Regex, NegatedClassesMatchCharactersBeyondAscii) {
  // Matching by bytes would give three pieces for each Chinese character.
  EXPECT_EQ(find_all("中 文", "\\S", Case::ignored), (std::vector<std::string>{"中", "文"}));
  EXPECT_EQ(find_all("a中b", "\\W", Case::respected), (std::vector<std::string>{"中"}));
  EXPECT_EQ(find_all("1中2", "\\D", Case::respected), (std::vector<std::string>{"中"}));
}

// A search that outgrows the JIT's stack or its share of the match limit is
// decided by the interpreter and its limits; one past those finds nothing.
TEST(Regex, SearchesTheJitGivesUpOnKeepTheInterpretersResults) {
  const auto alternating = [](std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += i % 2 == 0 ? 'a' : 'b';
    return text;
  };
  const std::string within_depth = alternating(3000);
  EXPECT_EQ(find_all(within_depth, "^(a|b)*$", Case::respected), (std::vector<std::string>{within_depth}));
  // The group repeats once per character, so the depth needed grows with the text: 3000 characters
  // fit, 20000 do not.
  EXPECT_EQ(find_all(alternating(20000), "^(a|b)*$", Case::respected), (std::vector<std::string>{}));
  // The 40 letters are followed by a blank, not b, and the ways to split them between the two
  // loops double with each letter. Running into the limit ends the whole search, so the "ab" at
  // the end is not found either.
  EXPECT_EQ(find_all(std::string(40, 'a') + " ab", "(a+)+b|c", Case::respected), (std::vector<std::string>{}));

  const auto heading = [](std::size_t length) { return "<h1>" + std::string(length, 'x') + "</h1>"; };
  // The lazy .+? grows by one character at a time, so the work rises with the heading's length.
  EXPECT_EQ(find_all(heading(300'000), "(<h1>)(.+?)(</h1>)", Case::ignored).size(), 1u);
  EXPECT_EQ(find_all(heading(600'000), "(<h1>)(.+?)(</h1>)", Case::ignored).size(), 0u);
}

}  // namespace
}  // namespace lanteva::regex
