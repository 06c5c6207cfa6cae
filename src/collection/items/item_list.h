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

// The page shown: 1 for an absent, zero or unreadable value, then kept
// within 1..pages (0 when there are no items).
long shown_page(const Variant& requested, long pages);

// Seconds after midnight of now, with their fraction, less the run's start
// ("D"); a run that
// crossed midnight still counts forwards.
double seconds_since(const Variant& start_of_run);

// The script of the pager, the form, the table and its item rows; gives
// the page, the page count and the item count the pager is called with.
struct ItemListing {
  long page = 0;
  long pages = 0;
  long count = 0;
};
ItemListing write_item_list(frame::Html& out, db::Database& database, const Variant& requested_page);

// The footer cell up to the pager, which the page writes next.
inline constexpr std::string_view list_footer_start =
    "  <tr><td colspan=\"10\">"
    "<input type=\"checkbox\" name=\"chkAll\" id=\"chkAll\" value=\"checkbox\" onclick=\"CheckAll(this.form)\">全选 "
    "<input type=\"submit\" name=\"Del\" value=\"删除所选\" onclick=\"return confirm('确定要删除选中的采集项目吗?');\"> "
    "<input type=\"submit\" name=\"caij\" value=\"采集所选\"> ";
inline constexpr std::string_view list_footer_end = "</td></tr>\r\n";
void write_banner_row(frame::Html& out, const ItemListRequest::Banner& banner);
inline constexpr std::string_view list_end = "</table>\r\n</form>\r\n";

}  // namespace lanteva::collection
