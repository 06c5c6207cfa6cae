// The pattern rules the collection's patterns rely on.
#include "platform/regex/regex.h"

#include <gtest/gtest.h>

namespace lanteva::regex {
namespace {

TEST(Regex, DotStopsAtLineFeedsOnlyAndClassesStayAscii) {
  EXPECT_EQ(find_all("a\rb\nc", "a.+", Case::respected), (std::vector<std::string>{"a\rb"}));
  EXPECT_EQ(find_all("x\u3000y\u00A0z w", "\\S+", Case::respected),
            (std::vector<std::string>{"x\u3000y\u00A0z", "w"}));
  EXPECT_EQ(find_all("中文ab", "\\w+", Case::respected), (std::vector<std::string>{"ab"}));
  EXPECT_EQ(find_all("<A>Ä</a>", "<a>.</A>", Case::ignored), (std::vector<std::string>{"<A>Ä</a>"}));
}

TEST(Regex, ReadsInvalidUtf8AndBadPatternsWithoutFailing) {
  EXPECT_EQ(find_all("a\xFF" "b", "b", Case::respected), (std::vector<std::string>{"b"}));
  EXPECT_FALSE(Pattern::compile("(unclosed", Case::respected));
  EXPECT_EQ(replace_all("a$b", "\\$", "$1", Case::respected), "a$1b");  // replacement is literal
  EXPECT_EQ(replace_all("text", "(", "", Case::respected), "text");
}

}  // namespace
}  // namespace lanteva::regex
