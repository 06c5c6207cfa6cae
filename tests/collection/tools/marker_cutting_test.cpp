// Marker cutting on page text as list and article pages give it.
#include "collection/tools/marker_cutting.h"

#include "platform/regex/regex.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <vector>

namespace lanteva::collection {
namespace {

// A list page after ReplaceTrim: one line, links in a marked area.
constexpr std::string_view kListPage =
    "<html><head><title>新闻</title></head><body><div id=\"nav\"><a href='/'>首页</a></div>"
    "<!--list start--><ul><li><a href='show.asp?id=11' target=_blank>第一篇</a></li>"
    "<li><a href='show.asp?id=12'>第二篇</a></li><li><A HREF='show.asp?id=11'>第一篇</A></li>"
    "<li><a href='show.asp?id=13'>第三篇 (完)</a></li></ul><!--list end--><div id=\"foot\">c</div></body></html>";

TEST(CutFixed, TakesTheFirstBlockBetweenTheCodesWithCaseRespected) {
  EXPECT_EQ(cut_fixed(kListPage, "<!--list start-->", "<!--list end-->").substr(0, 8), "<ul><li>");
  EXPECT_EQ(cut_fixed(kListPage, "<title>", "</title>"), "新闻");
  EXPECT_EQ(cut_fixed("<h1>Title</h1><h1>Other</h1>", "<h1>", "</h1>"), "Title");
  EXPECT_EQ(cut_fixed("<H1>Title</H1>", "<h1>", "</h1>"), "");
  EXPECT_EQ(cut_fixed("<h1>one\ntwo</h1>", "<h1>", "</h1>"), "");  // never across a line feed
  EXPECT_EQ(cut_fixed("<h1>one\rtwo</h1>", "<h1>", "</h1>"), "one\rtwo");
  EXPECT_EQ(cut_fixed("<h1></h1>", "<h1>", "</h1>"), "");
  EXPECT_EQ(cut_fixed("abc", "", "c"), "");
}

// The inner text of what the block pattern "(start)(.+?)(end)" finds,
// searched as a pattern and cut by the codes' lengths.
std::string searched_block(std::string_view text, std::string_view start, std::string_view end) {
  const auto pattern =
      regex::Pattern::compile("(" + escape_code(start) + ")(.+?)(" + escape_code(end) + ")", regex::Case::respected);
  const auto match = pattern ? pattern->first(text) : std::nullopt;
  if (!match || match->length < start.size() + end.size()) return "";
  return std::string(text.substr(match->offset + start.size(), match->length - start.size() - end.size()));
}

// Pages made of pieces that meet the codes in every way: codes overlapping
// themselves, line feeds, characters of several bytes, bytes that are not
// UTF-8 and a code whose "{" makes a quantifier.
TEST(CutFixed, FindsWhatTheBlockPatternFindsOnAnyPage) {
  const std::vector<std::string> pieces = {"<", "b", ">", "/", "\n", "\r", "a", "ab", "ba", "\xE4\xB8\xAD", "\xE4",
                                           "\xB8", "\xFF", "\xF0\x9F\x98\x80", "\xC0\xAF", "{", "2", "}"};
  const std::pair<std::string, std::string> codes[] = {{"<b>", "</b>"}, {"a", "b"}, {"ab", "ba"}, {"b", "b"},
                                                       {"\xE4\xB8\xAD", "a"}, {"a", "\xE4\xB8\xAD"}, {"a{2}", "b"},
                                                       {"\xE4", "b"}};
  std::mt19937 random(11);
  for (int n = 0; n < 50000; ++n) {
    std::string page;
    for (unsigned i = random() % 16; i > 0; --i) page += pieces[random() % pieces.size()];
    const auto& [start, end] = codes[random() % std::size(codes)];
    ASSERT_EQ(cut_fixed(page, start, end), searched_block(page, start, end)) << page << " | " << start << " | " << end;
  }
}

TEST(CutFixate, KeepsTheCodesAndTrimsBlanks) {
  EXPECT_EQ(cut_fixate("x <div id=p>1 2</div> y", "<div id=p>", "</div>"), "<div id=p>1 2</div>");
  EXPECT_EQ(cut_fixate("x <DIV id=p>1</DIV>", "<div id=p>", "</div>"), "");
}

TEST(FindMatch, GivesEveryDistinctBlockOnceJoinedBySeparators) {
  const std::string area = cut_fixed(kListPage, "<!--list start-->", "<!--list end-->");
  EXPECT_EQ(find_match(area, "href='", "'"), "show.asp?id=11|||show.asp?id=12|||show.asp?id=13");
  EXPECT_EQ(find_match("<li><a href='a.htm'>A</a></li><li><a href='b.htm'>B</a></li><li><A HREF='a.htm'>C</A></li>",
                       "href='", "'"),
            "a.htm|||b.htm");
  EXPECT_EQ(find_match("<A HREF='x.htm'>X</A>", "href='", "'"), "HREF=x.htm");
  EXPECT_EQ(find_match("<p>1</p>\n<p>2\n</p><p>3</p>", "<p>", "</p>"), "1|||3");
  EXPECT_EQ(find_match("ab", "a", "b"), "");
  EXPECT_EQ(find_match("abc", "a", ""), "");
}

TEST(FindMatch, TakesRegexCharactersInCodesLiterally) {
  EXPECT_EQ(find_match("x(a.b)y (c?d)", "(", ")"), "a.b|||c?d");
  EXPECT_EQ(find_match("{$page}1{/$page} {,2}z{,2}", "{$page}", "{/$page}"), "1");
  EXPECT_EQ(find_match("[$x|y$]", "[$", "$]"), "x|y");
  EXPECT_EQ(escape_code("<a href='"), "\\<a href\\='");
  EXPECT_EQ(escape_code("{$pageid}"), "{\\$pageid}");
}

TEST(CheckMatch, RemovesEveryBlockAndCrLfPairsOnly) {
  EXPECT_EQ(check_match("a<div id=p>1</div>b<DIV ID=P>2</DIV>c\r\nd", "<div id=p>", "</div>"), "abcd");
  EXPECT_EQ(check_match("a<b>1\r\n2</b>c<b>3\n4</b>", "<b>", "</b>"), "ac<b>3\n4</b>");
  EXPECT_EQ(check_match("a\r\nb", "", "x"), "a\r\nb");
  EXPECT_EQ(check_match("", "<b>", "</b>"), "");
}

TEST(TrimAndTags, DropControlsCommentsAndTags) {
  EXPECT_EQ(replace_trim("a\tb\r\nc\bd"), "abcd");
  // Across words of eight bytes, beside the controls kept and bytes that are not UTF-8.
  EXPECT_EQ(replace_trim("\x0B\x0C\x0E\x01 1234\n5678\r\n\xE4\xB8\xAD\t\xFF\x08 abcdefghijklmnop\r"),
            "\x0B\x0C\x0E\x01 12345678\xE4\xB8\xAD\xFF abcdefghijklmnop");
  EXPECT_EQ(replaced_trim("a\tb\r\nc<!-- x -->d<!---->e"), "abcd<!---->e");
  EXPECT_EQ(check_html("<p>a <b>b</b> 1 < 2 > 0</p><>"), "a b 1  0<>");
}

TEST(GetArray, JoinsBlocksBetweenBlankedPatterns) {
  EXPECT_EQ(get_array(" <b>one</b> y <b>two</b> ", "<b>", "</b>", false, false), "one$Array$two");
  EXPECT_EQ(get_array(" <b>one</b> y <b>two</b> ", "<b>", "</b>", false, true), "one</b>$Array$two</b>");
  EXPECT_EQ(get_array("<b>one</b>", "<b>", "</b>", false, false), "$False$");
  EXPECT_EQ(get_array("$False$", "<b>", "</b>", false, false), "$False$");
}

TEST(Cutting, AHostilePatternHitsTheMatchLimitAndCountsAsNoMatch) {
  // Nested lazy repeats over a long run without the end code.
  const std::string text = "<" + std::string(30000, 'a');
  EXPECT_EQ(find_match(text, "<", ">"), "");
  EXPECT_EQ(get_array(" " + text, "(a+)+", "x", false, false), "$False$");
}

}  // namespace
}  // namespace lanteva::collection
