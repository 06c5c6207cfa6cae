// The default view of the collection page: the collection items thirty to
// a page, with their channels, state and last run, the buttons for the
// ticked items, the pager, and after a run the completion banner.
#pragma once

#include "frame/html.h"
#include "platform/db/database.h"
#include "platform/db/kept_count.h"
#include "platform/variant.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lanteva::collection {

inline constexpr long items_per_page = 30;

// Every collection item: the list's total, kept by the database.
inline const db::KeptCount items_count{"collection_items", "J_NC_NewsItem", {}, {}};
// The same by blocks of ItemID, for the list's deep pages.
inline const db::KeptCount items_in_blocks_count{"collection_items_in_blocks", "J_NC_NewsItem", {}, {}, db::SqlName("ItemID")};

struct ItemListRequest {
  Variant page;  // GGG("page")
  // The banner, when the request's action is "yes" in any case.
  struct Banner {
    Variant collected;      // the session's "SucceedCount"
    double seconds_taken;   // from the run's start ("D") to now
  };
  std::optional<Banner> banner;
};

// Seconds after midnight of now, with their fraction, less the run's start
// ("D"); a run that
// crossed midnight still counts forwards.
double seconds_since(const Variant& start_of_run);

// The script of the pager, the form, the table and its item rows (1 for
// an absent, zero or unreadable page, a page past the last shows the last),
// then the footer cell with the buttons for the ticked items and the
// browser pager, its links carrying `link_keys`.
void write_item_list(frame::Html& out, db::Database& database, const Variant& requested_page,
                     const std::string& link_keys);

void write_banner_row(frame::Html& out, const ItemListRequest::Banner& banner);
inline constexpr std::string_view list_end = "</table>\r\n</form>\r\n";

}  // namespace lanteva::collection
