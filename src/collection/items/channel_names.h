// The news channels a collection item is filed under (rows of j_lm): the
// channel menu of the first wizard step and the names the item list shows.
#pragma once

#include "platform/db/database.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace lanteva::collection {

inline constexpr std::string_view no_channel_name = "没有分类";

// The lm and lm2 of the j_lm rows with these ids, read in one statement,
// planned once for any `places` ids or fewer.
class ChannelNames {
 public:
  static ChannelNames read(db::Database& database, const std::vector<std::int32_t>& ids, std::size_t places = 1);

  // "没有分类" when no row has the id.
  Variant channel(std::int32_t id) const;  // lm
  Variant column(std::int32_t id) const;   // lm2

 private:
  struct Names {
    Variant lm, lm2;
  };
  std::map<std::int32_t, Names> rows_;
};

// The options of the channel menu: one per channel row (lm not empty), the
// one whose id equals chosen_id marked selected; the single option
// "请先添加栏目" (value 0) when there is no channel.
std::string channel_options(db::Database& database, const Variant& chosen_id);

}  // namespace lanteva::collection
