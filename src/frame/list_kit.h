// A back-office list declared once: the rows it reads (table, columns,
// filter from the request, key and order), where its total comes from (a
// kept count, or a count of the filter where no kept count can hold it), its
// page size, the page a request past the last shows, the row writer, the
// pager style and the actions by key. The kit reads the page through
// Database::list_page, so the total costs one keyed read and deep pages
// read their keys first; it writes the rows, then the pager.
//
//   const frame::ListDeclaration guestbook{
//       .query = {"j_liuyan", "id, lname, liuyan", {}, "id", "ltime DESC, id DESC"},
//       .total = {&guestbook_count, {}},
//       .row = write_message_row,
//       .after_rows = "<tr><td colspan=\"6\">",
//       .pager = frame::footer_pager({.address = ""})};
//   frame::write_list(out, database, guestbook, request.page);
//   out.raw("</td></tr>\r\n</table>\r\n");
#pragma once

#include "frame/action_table.h"
#include "frame/html.h"
#include "platform/db/list_page.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lanteva::frame {

// What a request past the last page shows: no rows (the pagers still link
// back), the last page, as the lists that keep their place after a
// deletion do, or the first page.
enum class PastTheLast { no_rows, last_page, first_page };

// A list's own rule for the page it shows when `asked` is out of its range,
// given the list's total.
using ShownPage = long (*)(long asked, long total);

struct ListShown {
  db::RecordSet rows;
  long total = 0;       // rows of the whole list
  long page = 1;        // the page the rows are of
  long page_size = 20;  // the list's

  long pages() const;   // the total divided by the page size, rounded up
};

// One row of a shown page; `shown` tells the page it is on.
using RowWriter = std::function<void(Html& out, const db::RecordSet& row, const ListShown& shown)>;

// The pager under the rows: one of the pager styles of frame/pager_styles.h.
using PagerWriter = std::function<void(Html& out, const ListShown& shown)>;

// Rows laid out several to a line, as the galleries show them: each line
// opens and closes, each row is a cell, and a short last line may be
// filled with empty cells.
struct ListGrid {
  int per_line = 0;  // 0: one row a line, written by the row writer alone
  std::string_view line_open{}, line_close{};
  std::string_view cell_open{}, cell_close{};
  bool fill_last_line = false;
};

// Where an action's rows come from: the request's ids text read by
// parse_ticked_ids (the ticked boxes; nothing ticked or a piece that is no
// id runs nothing), by parse_id (one row; no id runs nothing), or none (an
// action on the whole list, or one that reads the request itself).
enum class ActionIds { ticked, one, none };

struct ListAction {
  ActionIds ids;
  std::function<void(const std::vector<std::int32_t>& ids)> run;
};

struct ListDeclaration {
  db::ListQuery query;
  db::ListTotal total = {};
  long page_size = 20;
  PastTheLast past_the_last = PastTheLast::no_rows;
  ShownPage shown_page = nullptr;  // a rule of the list's own, in place of past_the_last
  RowWriter row = {};
  ListGrid grid = {};
  std::string when_empty = {};     // written in place of the rows when the list has none
  bool pager_when_empty = true;    // false: an empty list ends at when_empty
  std::string after_rows = {};     // between the rows and the pager
  PagerWriter pager = {};
  std::string after_pager = {};
  ActionTable<ListAction> actions = {};
};

// The page asked for (below 1 is 1), moved as the list declares.
ListShown show_list(db::Database& database, const ListDeclaration& list, long page);

// One of several lists a page shows, and the page asked of it.
struct ListAsked {
  const ListDeclaration& list;
  long page;
};

// show_list for each, their reads sent together: one round trip on
// PostgreSQL where each list's page needs only one.
std::vector<ListShown> show_lists(db::Database& database, const std::vector<ListAsked>& lists);

// show_list, and beside its reads the reads of the page that depend on no
// list's answer (a menu's rows, a chart's days), sent in the same round trip.
struct ShownBeside {
  ListShown list;
  std::vector<db::RecordSet> beside;  // one a read, in order
};
ShownBeside show_list_beside(db::Database& database, const ListDeclaration& list, long page,
                             const std::vector<db::Statement>& beside);

// The rows of `shown` (or what the list says when it is empty), what
// follows them, the pager and what follows it.
void write_shown(Html& out, const ListDeclaration& list, const ListShown& shown);

// show_list, then write_shown; what was shown.
ListShown write_list(Html& out, db::Database& database, const ListDeclaration& list, long page);

// Runs the action `key` chooses (compared exactly) on the rows `ids` names
// under the action's rule; false when no action has the key or the rule
// refused the ids.
bool run_list_action(const ListDeclaration& list, std::string_view key, std::string_view ids);

}  // namespace lanteva::frame
