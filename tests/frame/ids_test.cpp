#include "frame/ids.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace lanteva::frame {
namespace {

TEST(TickedIds, ReadsTheBrowsersJoinedValuesAndRefusesThemAllForOnePieceThatIsNoId) {
  using Ids = std::optional<std::vector<std::int32_t>>;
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

}  // namespace
}  // namespace lanteva::frame
