// The value checks and nnul, as the collection reads request values,
// settings and cut texts through them.
#include "frame/setup.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace lanteva {
namespace {

// The expected Variant fixes the type of the result as well as its text.
struct Case {
  Variant argument;
  Variant expected;
};

// Runs one check over a table of inputs on a single component. The check takes its argument by
// non-const reference, so it gets a copy and the table stays unchanged for the trace message.
void expect_cases(const char* name, Variant (setup::*check)(Variant&), const std::vector<Case>& cases) {
  setup component;
  for (const Case& c : cases) {
    Variant argument = c.argument;
    SCOPED_TRACE(std::string(name) + "(" + text_of(c.argument) + ")");
    const Variant result = (component.*check)(argument);
    // Without the type comparison the number 0 and the text "0" would pass for each other.
    EXPECT_EQ(result.type(), c.expected.type());
    EXPECT_EQ(text_of(result), text_of(c.expected));
  }
}

// Halves go to the even neighbour, so both 1.5 and 2.5 give 2. Hexadecimal text is not accepted,
// and 99999999999 does not fit 32 bits, so both give 0.
TEST(CollectionValueChecks, ChkNumericRoundsHalvesToEvenAndReadsAnythingElseAsZero) {
  expect_cases("ChkNumeric", &setup::ChkNumeric,
               {{std::int32_t{12}, std::int32_t{12}}, {" 12 ", std::int32_t{12}}, {"-3", std::int32_t{-3}},
                {1.5, std::int32_t{2}}, {2.5, std::int32_t{2}}, {"-1.5", std::int32_t{-2}}, {"", std::int32_t{0}},
                {"   ", std::int32_t{0}}, {Variant::null(), std::int32_t{0}}, {"abc", std::int32_t{0}},
                {Variant(), std::int32_t{0}}, {"&H1F", std::int32_t{0}}, {"99999999999", std::int32_t{0}}});
}

// A number other than zero is true. Among words only "true" and "false" count, in either case;
// "yes" is false.
TEST(CollectionValueChecks, ChkBooleanTakesTruthValuesNumbersAndTheTwoWords) {
  expect_cases("ChkBoolean", &setup::ChkBoolean,
               {{"TRUE", true}, {"true", true}, {"false", false}, {"1", true}, {"0", false},
                {std::int32_t{7}, true}, {"yes", false}, {"", false}, {Variant::null(), false}, {false, false}});
}

// True means that the value holds something: zero does, while null, an unset Variant and blanks do
// not.
TEST(CollectionValueChecks, CheckNullIsTrueForAnythingButNullAndBlanks) {
  expect_cases("CheckNull", &setup::CheckNull,
               {{"   ", false}, {"a", true}, {Variant::null(), false}, {std::int32_t{0}, true}, {Variant(), false}});
}

// The string with a NUL inside is built with its length, since a plain literal would end at the
// NUL. That character is dropped from the result.
TEST(CollectionValueChecks, CheckStrDoublesApostrophesAndKeepsBlanks) {
  expect_cases("CheckStr", &setup::CheckStr,
               {{"it's", "it''s"}, {Variant::null(), ""}, {"  a  ", "  a  "},
                {Variant(std::string("a\0b", 3)), "ab"}});
}

// The case "\t x" fixes the order: the tab goes first and the blank behind it is trimmed
// afterwards. The other way round, " x" would remain.
TEST(CollectionValueChecks, CheckNostrCleansCutTexts) {
  expect_cases("CheckNostr", &setup::CheckNostr,
               {{"  50% off ", "50％ off"},
                {"a\tb", "ab"},
                {"\"标题\"", "标题"},
                {"   ", ""},
                {"\t x", "x"},
                {"line\r\nnext", "linenext"},
                {"it's", "its"}});
}

TEST(CollectionValueChecks, CheckNullStrLooksAtTheUntrimmedTextForAnEmptyAddress) {
  expect_cases("CheckNullStr", &setup::CheckNullStr,
               {{"HTTP://", ""},
                {" http://", "http://"},
                {"one\r\ntwo", "onetwo"},
                {"   ", ""},
                {Variant::null(), ""},
                {"a\rb\nc", "a\rb\nc"},
                {" 'x'\t\"y\" ", "xy"}});
}

// Only the number 0 and the exact text "0" become empty. "00" is kept, and an unset Variant passes
// through with its type.
TEST(CollectionValueChecks, NnulShowsAnUnsetPieceAsEmpty) {
  expect_cases("nnul", &setup::nnul,
               {{std::int32_t{0}, ""}, {"0", ""}, {"00", "00"}, {"abc", "abc"}, {Variant(), Variant()}});
}

}  // namespace
}  // namespace lanteva
