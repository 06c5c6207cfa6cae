/*
 * Checks how ids sent by a browser become 32-bit keys. parse_id reads a Variant as a number but
 * plain text as digits alone. For a list of ticked boxes, parse_ticked_ids gives all ids or none,
 * while ticked_pieces reports on each piece separately.
 */
#include "frame/ids.h"

#include "platform/variant.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace lanteva::frame {
namespace {

TEST(KeyComparedAsNumber, TakesEveryNumberWhoseValueIsAWholeKeyAndNothingElse) {
  // The value counts, not the spelling: "1e1" is 10 and "5.0" is 5, but 2.5 is no whole key and
  // 2147483648 is one past the 32-bit maximum.
  const struct {
    Variant sent;
    std::optional<std::int32_t> read;
  } cases[] = {
      {Variant("5"), 5},
      {Variant(" 5 "), 5},
      {Variant("5.0"), 5},
      {Variant("+5"), 5},
      {Variant("1e1"), 10},
      {Variant(7), 7},
      {Variant(8.0), 8},
      {Variant("2147483647"), 2147483647},
      {Variant("2147483648"), std::nullopt},
      {Variant("2.5"), std::nullopt},
      {Variant(2.5), std::nullopt},
      {Variant("4 4"), std::nullopt},
      {Variant("abc"), std::nullopt},
      {Variant(""), std::nullopt},
      {Variant::null(), std::nullopt},
      {Variant(), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_id(c.sent), c.read) << '"' << text_of(c.sent) << '"';
  // Text of any other type keeps the reading of digits alone.
  EXPECT_EQ(parse_id(std::string(" 5")), std::nullopt);
  EXPECT_EQ(parse_id("5.0"), std::nullopt);
}

TEST(TickedIds, ReadsTheBrowsersJoinedValuesAndRefusesThemAllForOnePieceThatIsNoId) {
  using Ids = std::optional<std::vector<std::int32_t>>;
  // Nothing ticked is a valid, empty list, unlike nullopt, which marks a refused one. Order and
  // duplicates are kept.
  const struct {
    std::string sent;
    Ids read;
  } cases[] = {
      {"", std::vector<std::int32_t>{}},
      {"  ", std::vector<std::int32_t>{}},
      {"7", std::vector<std::int32_t>{7}},
      {"12, 3, 12", std::vector<std::int32_t>{12, 3, 12}},
      {" 5 ,6", std::vector<std::int32_t>{5, 6}},
      {"2147483647", std::vector<std::int32_t>{2147483647}},
      {"2147483648", std::nullopt},
      {"1, x", std::nullopt},
      {"1,, 2", std::nullopt},
      {"1.0", std::nullopt},
      {"-3", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_ticked_ids(c.sent), c.read) << '"' << c.sent << '"';
}

TEST(TickedIds, PiecesOneByOneLeaveNothingWhereAPieceIsNoId) {
  using Pieces = std::vector<std::optional<std::int32_t>>;
  EXPECT_EQ(ticked_pieces("12, x, 3"), (Pieces{12, std::nullopt, 3}));
  // The trailing comma opens one more piece, which is empty and so has no id.
  EXPECT_EQ(ticked_pieces(" 5 ,6,"), (Pieces{5, 6, std::nullopt}));
  EXPECT_EQ(ticked_pieces("1.0"), (Pieces{std::nullopt}));
  // Empty text is one piece without an id here, where parse_ticked_ids gives an empty list.
  EXPECT_EQ(ticked_pieces(""), (Pieces{std::nullopt}));
}

}  // namespace
}  // namespace lanteva::frame
