// What the three review lists (offers, consultations, replies) share: the
// whole page around their rows, the page they show and the state label.
#pragma once

#include "frame/html.h"
#include "frame/list_kit.h"
#include "frame/page.h"
#include "platform/db/sql_writer.h"
#include "platform/variant.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace lanteva::activities {

inline constexpr std::int32_t review_page_size = 20;

// What the rows of a page name elsewhere (a reply's consultation title, by
// its id), read for the whole page at once.
using RowNames = std::map<std::int32_t, std::string>;

// One review list as its page writes it.
struct ReviewList {
  const char* address;  // the list's own page: its form and paging bar lead there
  frame::ListDeclaration rows;        // every row in list order, its total kept
  void (*write_title)(frame::Html&);  // inside the bar above the list
  std::string_view heading;           // the row of column heads
  int columns;
  void (*write_row)(frame::Html&, const RowNames&, const db::RecordSet&);
  RowNames (*names_of_page)(db::Database&, db::RecordSet page) = nullptr;
  // The select list of the first page, where it reads what its rows name
  // (empty: the list's own).
  std::string first_page_columns{};
  std::int16_t (*requested_page)(const Variant&);
  std::string_view empty;  // said in place of the form when the table is empty
  std::string_view after_frame{};
};

// From <html> to </html>: the head, the bar, twenty rows in the delete form
// with its delete row, the paging bar and the select-all script.
void write_review_list(setup& component, frame::Page& page, const ReviewList& list);

// The bar of the consultation and reply lists: a link to each.
void write_consultation_tabs(frame::Html& out);

// The request's page as a 16-bit whole number, rounded half to even; an
// absent key is 0. Anything else is a fault of the address, reported as such.
std::int16_t requested_review_page(const Variant& page);

// The page whose rows a list of `total` (> 0) rows shows: below 1 is 1, past
// the end is the last page, and one page past an exact multiple of 20 is
// page 1 (40 rows: page 3 shows page 1, page 4 shows page 2).
std::int32_t shown_review_page(std::int32_t requested, std::int64_t total);

// What follows a row's title link: the separator, the review state ("通过"
// in blue for 1, "失败" in red for anything else), the links that approve
// and ban the row, and the row's text in a box.
void write_review_cells(frame::Html& out, std::string_view separator, const Variant& state, const std::string& id,
                        std::string_view text);

// The tick box that ends a row.
void write_tick_box(frame::Html& out, const std::string& id);

// The cells that end a consultation's or reply's row: the poster's (trimmed)
// name linked to the record page, the posting time and the tick box.
void write_poster_cells(frame::Html& out, const char* record, const db::RecordSet& row, const char* member_column,
                        const char* name_column, const char* time_column, const std::string& id);

}  // namespace lanteva::activities
