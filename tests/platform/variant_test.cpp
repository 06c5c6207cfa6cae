/*
 * Pins down how a Variant follows Visual Basic's rules when it is turned into text, converted to
 * numbers, tested and compared. Most tests run a table of values through one or more functions.
 * The Try conversions return nullopt where the plain ones throw VbError, so the tables cover the
 * values, and a separate test covers the messages.
 */
#include "platform/variant.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace lanteva {
namespace {

// Builds a date for the tables. The result of from_parts() is dereferenced unchecked, so the parts
// must form a real date and time.
DateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return *DateTime::from_parts(y, mo, d, h, mi, s);
}

// An empty Object type, enough to see how an object behaves where text or a number is wanted.
struct Named : Object {};

TEST(VariantText, EachKindHasTheLanguagesTextForm) {
  struct Case {
    Variant value;
    const char* text;
  };
  // Numbers keep at most 15 significant digits, so 0.1 + 0.2 shows as 0.3 and 650 / 3 ends in a
  // rounded 7. 1e14 still fits in 15 digits, while 1e15 switches to an exponent; on the small side
  // the switch comes between 0.0001 and 0.00001. A date at midnight shows no time; otherwise
  // minutes and seconds get two digits and the hour does not.
  const Case cases[] = {
      {Variant(), ""},
      {Variant::null(), ""},
      {Variant(true), "True"},
      {Variant(false), "False"},
      {Variant(std::int16_t{-5}), "-5"},
      {Variant(std::int32_t{2147483647}), "2147483647"},
      {Variant(0.1), "0.1"},
      {Variant(650.0 / 3), "216.666666666667"},
      {Variant(0.1 + 0.2), "0.3"},
      {Variant(1.0), "1"},
      {Variant(-2.5), "-2.5"},
      {Variant(-0.0), "0"},
      {Variant(1e14), "100000000000000"},
      {Variant(1e15), "1E+15"},
      {Variant(1e20), "1E+20"},
      {Variant(123456789012345678.0), "1.23456789012346E+17"},
      {Variant(0.0001), "0.0001"},
      {Variant(0.00001), "1E-05"},
      {Variant("中文"), "中文"},
      {Variant(at(2026, 3, 5)), "2026-3-5"},
      {Variant(at(2026, 3, 5, 9, 5, 7)), "2026-3-5 9:05:07"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text_of(c.value), c.text);
  }
}

TEST(VariantText, CStrRefusesNullAndObjectsHaveNoText) {
  EXPECT_EQ(CStr(Variant(std::int32_t{42})), "42");
  // text_of() gives empty text for Null, as the table above shows, but CStr() throws.
  EXPECT_THROW(CStr(Variant::null()), VbError);
  EXPECT_THROW(text_of(Variant(std::make_shared<Named>())), VbError);
}

TEST(VariantConversion, WholeNumbersRoundHalfToEvenAndStopAtTheirRange) {
  struct Case {
    Variant value;
    // nullopt stands for any refusal, whether the value is no number or is out of range.
    std::optional<std::int16_t> cint;
    std::optional<std::int32_t> clng;
  };
  // Rounding comes before the range check: 32767.5 rounds to the even 32768, which is too large
  // for 16 bits but fits in 32. Blanks around a number are skipped, but a tab, a blank between
  // digits, a full-width digit or a hexadecimal form is refused. Empty converts to 0, while empty
  // text does not convert.
  const Case cases[] = {
      {Variant(2.5), 2, 2},
      {Variant(3.5), 4, 4},
      {Variant(12.5), 12, 12},
      {Variant(13.5), 14, 14},
      {Variant(-2.5), -2, -2},
      {Variant(-3.5), -4, -4},
      {Variant(2.5000001), 3, 3},
      {Variant("2.5"), 2, 2},
      {Variant(" 7 "), 7, 7},
      {Variant(" 6"), 6, 6},
      {Variant("+1e3"), 1000, 1000},
      {Variant(), 0, 0},
      {Variant(true), -1, -1},
      {Variant(""), std::nullopt, std::nullopt},
      {Variant("  "), std::nullopt, std::nullopt},
      {Variant::null(), std::nullopt, std::nullopt},
      {Variant("abc"), std::nullopt, std::nullopt},
      {Variant("7 8"), std::nullopt, std::nullopt},
      {Variant("\t7"), std::nullopt, std::nullopt},
      {Variant("\xEF\xBC\x91"), std::nullopt, std::nullopt},  // full-width 1
      {Variant("0x10"), std::nullopt, std::nullopt},
      {Variant("32767"), 32767, 32767},
      {Variant(32767.5), std::nullopt, 32768},
      {Variant("32768"), std::nullopt, 32768},
      {Variant("-32768"), -32768, -32768},
      {Variant("-32769"), std::nullopt, -32769},
      {Variant(std::int32_t{40000}), std::nullopt, 40000},
      {Variant("2147483647"), std::nullopt, 2147483647},
      {Variant("2147483648"), std::nullopt, std::nullopt},
      {Variant("-2147483648"), std::nullopt, std::int32_t{-2147483647 - 1}},
      {Variant("-2147483649"), std::nullopt, std::nullopt},
      {Variant("1e400"), std::nullopt, std::nullopt},
      {Variant(std::make_shared<Named>()), std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    // text_of() throws for an object, so that row is traced by a plain word.
    SCOPED_TRACE(text_of(c.value.is_object() ? Variant("object") : c.value));
    EXPECT_EQ(TryCInt(c.value), c.cint);
    EXPECT_EQ(TryCLng(c.value), c.clng);
  }
}

TEST(VariantConversion, PlainFormsRaiseTheLanguagesErrors) {
  // Runs a conversion and returns the text of its VbError. The "no error" result makes a
  // conversion that wrongly succeeds fail the comparison.
  auto message_of = [](auto convert) -> std::string {
    try {
      convert();
    } catch (const VbError& e) {
      return e.what();
    }
    return "no error";
  };
  EXPECT_EQ(CInt(Variant("12.5")), 12);
  EXPECT_EQ(CLng(Variant(" 3.5 ")), 4);
  // rfind(text, 0) can match only at position 0, so this checks how the message begins and leaves
  // the rest of it open.
  EXPECT_EQ(message_of([] { CInt(Variant("")); }).rfind("Type mismatch", 0), 0u);
  EXPECT_EQ(message_of([] { CLng(Variant::null()); }).rfind("Invalid use of Null", 0), 0u);
  EXPECT_EQ(message_of([] { CInt(Variant("32768")); }).rfind("Overflow", 0), 0u);
  // One more than the largest 32-bit value: a valid number, hence Overflow and not Type mismatch.
  EXPECT_EQ(message_of([] { CLng(Variant(2147483648.0)); }).rfind("Overflow", 0), 0u);
  EXPECT_EQ(message_of([] { CDbl(Variant("1,5")); }).rfind("Type mismatch", 0), 0u);
}

TEST(VariantConversion, CDblReadsSignDigitsPointAndExponent) {
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  // Digits may be missing on one side of the point but not on both, and an exponent needs digits
  // before and after its e. The two extremes differ: 1e-400 becomes 0, but 1e400 is refused.
  const Case cases[] = {
      {"1.5", 1.5},     {" -2.5e3 ", -2500},  {".5", 0.5},          {"5.", 5},
      {"+1", 1},        {"1E-2", 0.01},       {"-0", 0},            {"1e-400", 0},
      {"1e", {}},       {"e5", {}},           {".", {}},            {"-", {}},
      {"", {}},         {"1.2.3", {}},        {"1e400", {}},        {"- 1", {}},
      {"inf", {}},      {"nan", {}},          {"1,000", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TryCDbl(Variant(c.text)), c.value);
  }
  EXPECT_EQ(TryCDbl(Variant()), 0.0);
  EXPECT_EQ(TryCDbl(Variant::null()), std::nullopt);
  EXPECT_EQ(TryCDbl(Variant(DateTime())), 0.0);
  // A date converts to days since 1899-12-30, with the time as a fraction: January 1, 1900 is day
  // 2 and noon adds 0.5.
  EXPECT_EQ(TryCDbl(Variant(at(1900, 1, 1, 12))), 2.5);
}

TEST(VariantConversion, IsNumericFollowsTheNumberGrammar) {
  struct Case {
    Variant value;
    bool numeric;
  };
  // The answer does not match CDbl() for dates: a date is not numeric although it converts. Empty
  // is numeric, empty text is not.
  const Case cases[] = {
      {Variant("1"), true},       {Variant(" 1 "), true},     {Variant("-1.5e-3"), true},
      {Variant(".5"), true},      {Variant("5."), true},      {Variant("+0"), true},
      {Variant(""), false},       {Variant(" "), false},      {Variant("abc"), false},
      {Variant("1a"), false},     {Variant("1 2"), false},    {Variant("\t1"), false},
      {Variant("1e400"), false},  {Variant::null(), false},   {Variant(), true},
      {Variant(true), true},      {Variant(3.25), true},      {Variant(at(2026, 1, 1)), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(text_of(c.value));
    EXPECT_EQ(IsNumeric(c.value), c.numeric);
  }
}

TEST(VariantConversion, FixIntAndHalfToEvenRounding) {
  struct Case {
    double value, fix, floor, even;
  };
  // Fix cuts toward zero and Int goes down, so they differ only below zero: -2.7 gives -2 and -3.
  // At an exact half the third column takes the even neighbour, so 2.5 gives 2 and 1.5 gives 2.
  const Case cases[] = {
      {2.7, 2, 2, 3},    {-2.7, -2, -3, -3}, {2.5, 2, 2, 2},  {-2.5, -2, -3, -2},
      {0.5, 0, 0, 0},    {1.5, 1, 1, 2},     {-0.5, 0, -1, 0}, {7, 7, 7, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Fix(c.value), c.fix);
    EXPECT_EQ(Int(c.value), c.floor);
    EXPECT_EQ(round_half_even(c.value), c.even);
  }
}

TEST(VariantConversion, ReadsAsOne) {
  struct Case {
    Variant value;
    bool one;
  };
  // The value is judged as a number, so "01" and "1.0" count as one.
  const Case cases[] = {
      {Variant("1"), true},   {Variant(" 1 "), true},  {Variant("1.0"), true},
      {Variant("+1"), true},  {Variant("01"), true},   {Variant(std::int16_t{1}), true},
      {Variant(1.0), true},   {Variant("a"), false},   {Variant("2"), false},
      {Variant(""), false},   {Variant(), false},      {Variant::null(), false},
      {Variant(true), false},  // True is -1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(text_of(c.value));
    EXPECT_EQ(reads_as_one(c.value), c.one);
  }
}

TEST(VariantCompare, EqualsFollowsTheLanguagesRules) {
  struct Case {
    Variant a, b;
    // nullopt when either side is Null, even if both are: the answer is neither true nor false,
    // and a caller has to decide what that means.
    std::optional<bool> equal;
  };
  // Beside a number, text is read as a number, so "1.0" equals 1, and text that is no number is
  // merely unequal. Two texts must match exactly, in case and trailing blanks too. Empty acts as
  // "" beside text and as 0 beside a number, so it does not equal "0". Text beside a date is read
  // as a date: "2026-03-05" matches although the date's own text is 2026-3-5.
  const Case cases[] = {
      {Variant::null(), Variant(1), std::nullopt},
      {Variant("x"), Variant::null(), std::nullopt},
      {Variant::null(), Variant::null(), std::nullopt},
      {Variant(std::int16_t{2}), Variant(2.0), true},
      {Variant(std::int32_t{1}), Variant("1"), true},
      {Variant("1.0"), Variant(std::int32_t{1}), true},
      {Variant(std::int32_t{1}), Variant("a"), false},
      {Variant("1"), Variant("1.0"), false},
      {Variant("a"), Variant("A"), false},
      {Variant("中文"), Variant("中文"), true},
      {Variant("a "), Variant("a"), false},
      {Variant(), Variant(""), true},
      {Variant(), Variant(std::int32_t{0}), true},
      {Variant(), Variant(), true},
      {Variant(), Variant("0"), false},
      {Variant(true), Variant(std::int32_t{-1}), true},
      {Variant(at(2026, 3, 5)), Variant("2026-03-05"), true},
      {Variant(at(2026, 3, 5)), Variant(at(2026, 3, 5, 0, 0, 1)), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(text_of(c.a) + " = " + text_of(c.b));
    EXPECT_EQ(vb_equals(c.a, c.b), c.equal);
  }
  EXPECT_THROW(vb_equals(Variant(std::make_shared<Named>()), Variant(1)), VbError);
}

TEST(VariantCompare, BlankAndDigitTests) {
  EXPECT_TRUE(is_blank(Variant()));
  EXPECT_TRUE(is_blank(Variant::null()));
  EXPECT_TRUE(is_blank(Variant("")));
  EXPECT_TRUE(is_blank(Variant("   ")));
  // Only the space character counts as blank, as in Trim().
  EXPECT_FALSE(is_blank(Variant("\t")));
  EXPECT_FALSE(is_blank(Variant(" a ")));
  EXPECT_FALSE(is_blank(Variant(std::int32_t{0})));

  EXPECT_TRUE(is_digits("0123"));
  // Stricter than IsNumeric(), which accepts blanks at the ends, signs, points and exponents; here
  // each character must be an ASCII digit and there must be at least one.
  for (const char* not_digits : {"", " 1", "1 ", "-1", "+1", "1.0", "1e3", "\xEF\xBC\x91"}) {
    EXPECT_FALSE(is_digits(not_digits)) << '"' << not_digits << '"';
  }
}

TEST(VariantValue, HoldsEachKindWithItsTag) {
  auto object = std::make_shared<Named>();
  Variant v(object);
  EXPECT_EQ(v.type(), Variant::Type::Object);
  EXPECT_EQ(v.object_as<Named>(), object);
  // Asking a value that holds no object gives null instead of an error.
  EXPECT_EQ(Variant("x").object_as<Named>(), nullptr);
  EXPECT_TRUE(Variant(std::int16_t{1}).is_number());
  // A Boolean is not a number, even though it converts to -1 or 0.
  EXPECT_FALSE(Variant(true).is_number());
  Variant array(VariantArray{Variant(1), Variant("b")});
  // as_array() gives access to the held elements themselves, so the push changes the Variant; with
  // a copy the size would stay 2.
  array.as_array().push_back(Variant::null());
  EXPECT_EQ(array.as_array().size(), 3u);
}

}  // namespace
}  // namespace lanteva
