/*
 * Checks the text helpers as tables of cases, each row run through one call and compared with its
 * exact result. frame::clean_html is called directly, while html, ChkNum and newstr are called on
 * a setup component. Arguments go to the component as named Variants because a call may write back
 * to them, as html does with its cleaned text. No page context is set up here.
 */
#include "frame/setup.h"
#include "frame/text_cleaning.h"

#include <gtest/gtest.h>

#include <string>

namespace lanteva {
namespace {

struct CleaningCase {
  std::string text;
  std::string cleaned;
};

// The rows pin down the exact output, including places where one replacement could catch text that
// another should take. The row with a zero character gives its length, 3, since a plain C string
// would end after the "a".
TEST(CleanHtml, AppliesTheReplacementsInTheirOrder) {
  const CleaningCase cases[] = {
      {"", ""},
      {"it's", "it''s"},
      {"a<b>c", "a&lt;b&gt;c"},
      {"say \"hi\"", "say &quot;hi&quot;"},
      {std::string("a\0b", 3), "ab"},
      // the exact forms first, then any other mix of case as "&#083;cript"
      {"script SCRIPT Script sCrIpT", "&#115;cript &#083;CRIPT &#083;cript &#083;cript"},
      {"object OBJECT Object oBJect", "&#111;bject &#079;BJECT &#079;bject &#079;bject"},
      {"applet APPLET Applet aPPLET", "&#097;pplet &#065;PPLET &#065;pplet &#065;pplet"},
      {"<script>", "&lt;&#115;cript&gt;"},
      {"[a]=1", "&#091;a&#093;&#061;1"},
      // SQL words lose their capitals and are matched inside longer words
      {"SELECT", "sel&#101;ct"},
      {"Count", "co&#117;nt"},
      {"Discount", "Disco&#117;nt"},
      {"execute exec", "&#101xecute &#101xec"},  // execute before exec
      {"nchar char", "nch&#097;r ch&#097;r"},    // nchar before char
      {"drop table; delete from x where 1", "dro&#112; table; del&#101;te from x wh&#101;re 1"},
      {"pyramid", "pyram&#105;d"},
      // "<br>" comes after the angle brackets, so it stays a tag; LF stays
      {"one\r\ntwo", "one<br>\ntwo"},
  };
  for (const CleaningCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(frame::clean_html(c.text), c.cleaned);
  }
}

// Return value and argument part ways here: the caller gets empty text, but its own variable is
// not overwritten with it.
TEST(SetupHtml, NullGivesEmptyTextAndStaysNull) {
  setup component;
  Variant value = Variant::null();
  EXPECT_EQ(component.html(value), Variant(""));
  EXPECT_TRUE(value.is_null());
}

TEST(SetupHtml, TheCallersVariableReceivesTheCleanedText) {
  setup component;
  Variant remark("a=b");
  EXPECT_EQ(component.html(remark), Variant("a&#061;b"));
  EXPECT_EQ(remark, Variant("a&#061;b"));

  // A number turns into text on both sides, so the variable that held 42 now holds "42".
  Variant number(std::int32_t{42});
  EXPECT_EQ(component.html(number), Variant("42"));
  EXPECT_EQ(number, Variant("42"));
}

struct NumberCase {
  Variant value;
  std::int32_t number;
};

TEST(SetupChkNum, ReadsNumbersAndGivesZeroForEverythingElse) {
  const NumberCase cases[] = {
      {Variant(" 42 "), 42},
      {Variant("12.5"), 12},  // halves go to the even neighbour
      {Variant("13.5"), 14},
      {Variant(2.5), 2},
      {Variant("-7"), -7},
      {Variant(std::int16_t{9}), 9},
      {Variant("abc"), 0},
      {Variant(""), 0},
      {Variant(), 0},
      {Variant::null(), 0},
      {Variant("99999999999"), 0},  // beyond 32 bits
  };
  // One component serves all the rows, so anything kept from the row before would show up as a
  // wrong number.
  setup component;
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(text_of(c.value));
    EXPECT_EQ(component.ChkNum(c.value), c.number);
  }
}

struct SeparatorCase {
  Variant text;
  std::int32_t length;
  std::string separator;
  Variant result;
};

// Ten characters in threes give abc, def, ghi and j with three separators between them; nine
// characters end exactly on a chunk and still get none at the end. Empty text gives an Empty
// Variant, while Null stays Null.
TEST(SetupNewstr, PutsTheSeparatorAfterEveryChunkButTheLast) {
  const SeparatorCase cases[] = {
      {Variant("abcdefghij"), 3, "|", Variant("abc|def|ghi|j")},
      {Variant("abcdefghi"), 3, "|", Variant("abc|def|ghi")},
      {Variant("abcd"), 4, "|", Variant("abcd")},
      {Variant("上海北京天津"), 2, "<br>", Variant("上海<br>北京<br>天津")},  // counts characters
      {Variant("ab|"), 2, "|", Variant("ab")},  // the text's own final separator goes too
      {Variant(""), 3, "|", Variant()},
      {Variant::null(), 3, "|", Variant::null()},
  };
  setup component;
  for (const SeparatorCase& c : cases) {
    SCOPED_TRACE(text_of(c.text));
    Variant text = c.text;
    Variant length(c.length);
    Variant separator(c.separator);
    EXPECT_EQ(component.newstr(text, length, separator), c.result);
  }
}

// Each call has a single bad argument, so the error can't come from the other ones: first length 0
// with a good separator, then length 2 with an empty one.
TEST(SetupNewstr, RefusesAChunkLengthBelowOneOrAnEmptySeparator) {
  setup component;
  Variant text("abcdef");
  Variant zero(std::int32_t{0});
  Variant two(std::int32_t{2});
  Variant bar("|");
  Variant none("");
  EXPECT_THROW(component.newstr(text, zero, bar), VbError);
  EXPECT_THROW(component.newstr(text, two, none), VbError);
}

}  // namespace
}  // namespace lanteva
