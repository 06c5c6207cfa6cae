/*
 * Turns a list declaration into a page of rows and the markup around them, and runs the list's
 * actions. The entry points that read all go through show_with, which sends every list's query in
 * one list_pages call and settles afterwards which page was shown. What it returns is a ListShown,
 * which write_shown needs to print the rows, the surrounding markup and the pager. Actions take a
 * separate path: run_list_action finds the action by key and parses the ids before calling it.
 */
#include "frame/list_kit.h"

#include "frame/ids.h"
#include "frame/list_pager.h"

#include <utility>

namespace lanteva::frame {

namespace {

// The page shown for a request of `asked` (below 1 is 1) given the total.
long moved_page(const ListDeclaration& list, long asked, long total) {
  // The list's own rule gets `asked` untouched, even below 1, and its answer is final.
  if (list.shown_page != nullptr) return list.shown_page(asked, total);
  const long page = asked < 1 ? 1 : asked;
  const long pages = page_count(static_cast<std::int32_t>(total), static_cast<std::int32_t>(list.page_size));
  // An empty list has 0 pages and keeps the page asked for. With 45 rows at 20 a page there are 3
  // pages, so asking for 7 shows 3, 1 or 7, depending on past_the_last.
  if (pages == 0 || page <= pages) return page;
  switch (list.past_the_last) {
    case PastTheLast::last_page: return pages;
    case PastTheLast::first_page: return 1;
    case PastTheLast::no_rows: break;
  }
  return page;
}

// The moved page's rule as the database can follow it in the page's read.
db::PageForTotal::Past moved_past_the_last(const ListDeclaration& list) {
  // A function pointer has no counterpart among the enum's values, so the database is told
  // any_page; the rule itself reaches it as the shown_for callback.
  if (list.shown_page != nullptr) return db::PageForTotal::Past::any_page;
  switch (list.past_the_last) {
    case PastTheLast::last_page: return db::PageForTotal::Past::last_page;
    case PastTheLast::first_page: return db::PageForTotal::Past::first_page;
    case PastTheLast::no_rows: break;
  }
  return db::PageForTotal::Past::any_page;
}

void write_grid(Html& out, const ListDeclaration& list, const ListShown& shown) {
  const ListGrid& grid = list.grid;
  // `shown` is const and move_next advances the set, so the loop walks its own copy.
  db::RecordSet rows = shown.rows;
  while (!rows.eof()) {
    out.raw(grid.line_open);
    // With 4 to a line and 6 rows, the second line gets two rows and then, if fill_last_line is
    // set, two empty cells; otherwise it closes after the second row.
    for (int cell = 0; cell < grid.per_line && (grid.fill_last_line || !rows.eof()); ++cell) {
      out.raw(grid.cell_open);
      if (!rows.eof()) {
        list.row(out, rows, shown);
        rows.move_next();
      }
      out.raw(grid.cell_close);
    }
    out.raw(grid.line_close);
  }
}

}  // namespace

long ListShown::pages() const {
  return page_count(static_cast<std::int32_t>(total), static_cast<std::int32_t>(page_size));
}

namespace {

// The lists' pages, followed by the record sets of the reads beside them.
std::pair<std::vector<ListShown>, std::vector<db::RecordSet>> show_with(db::Database& database,
                                                                        const std::vector<ListAsked>& lists,
                                                                        const std::vector<db::Statement>& beside) {
  // The database reads the moved page itself: a deep page knows its total
  // before it reads rows.
  std::vector<db::ListPageAsk> asks;
  asks.reserve(lists.size());
  for (const ListAsked& asked : lists) {
    // Holds the declaration by reference, so the declarations behind `lists` must stay alive until
    // the last page_for_total call below.
    const auto shown_for = [&list = asked.list, page = asked.page](long total) { return moved_page(list, page, total); };
    asks.push_back({asked.list.query, asked.list.total, asked.list.page_size, asked.page,
                    {shown_for, moved_past_the_last(asked.list)}});
  }
  std::vector<db::RecordSet> pages = database.list_pages(asks, beside);
  std::vector<ListShown> shown;
  shown.reserve(lists.size());
  for (std::size_t i = 0; i < lists.size(); ++i) {
    // The total 0 and page 1 are placeholders, replaced just below once the record count is known.
    ListShown& list = shown.emplace_back(ListShown{std::move(pages[i]), 0, 1, lists[i].list.page_size});
    list.total = list.rows.record_count();
    // Asks the same rule that was handed to the read, so that the page number the pager prints
    // agrees with the rows.
    list.page = asks[i].page_for_total(list.total);
  }
  // The lists' sets come first and have been moved from; dropping them leaves the sets of
  // `beside`, in order.
  pages.erase(pages.begin(), pages.begin() + static_cast<std::ptrdiff_t>(lists.size()));
  return {std::move(shown), std::move(pages)};
}

}  // namespace

ListShown show_list(db::Database& database, const ListDeclaration& list, long page) {
  return std::move(show_lists(database, {{list, page}}).front());
}

std::vector<ListShown> show_lists(db::Database& database, const std::vector<ListAsked>& lists) {
  return show_with(database, lists, {}).first;
}

ShownBeside show_list_beside(db::Database& database, const ListDeclaration& list, long page,
                             const std::vector<db::Statement>& beside) {
  auto [shown, read] = show_with(database, {{list, page}}, beside);
  return {std::move(shown.front()), std::move(read)};
}

void write_shown(Html& out, const ListDeclaration& list, const ListShown& shown) {
  // Tests the total, not the rows: a page past the last of a list that has rows writes neither
  // rows nor when_empty, but still gets its pager.
  if (shown.total == 0) {
    out.raw(list.when_empty);
    // Leaves out after_rows and after_pager too, so when_empty must close whatever markup they
    // would have closed.
    if (!list.pager_when_empty) return;
  } else if (list.grid.per_line > 0) {
    write_grid(out, list, shown);
  } else {
    for (db::RecordSet rows = shown.rows; !rows.eof(); rows.move_next()) list.row(out, rows, shown);
  }
  out.raw(list.after_rows);
  if (list.pager) list.pager(out, shown);
  out.raw(list.after_pager);
}

ListShown write_list(Html& out, db::Database& database, const ListDeclaration& list, long page) {
  ListShown shown = show_list(database, list, page);
  write_shown(out, list, shown);
  return shown;
}

bool run_list_action(const ListDeclaration& list, std::string_view key, std::string_view ids) {
  const ListAction* action = list.actions.find(key);
  if (action == nullptr) return false;
  switch (action->ids) {
    case ActionIds::ticked: {
      const auto ticked = parse_ticked_ids(ids);
      // Two different refusals: "3, x" gives no value at all, while blank text gives an empty
      // vector.
      if (!ticked || ticked->empty()) return false;
      action->run(*ticked);
      return true;
    }
    case ActionIds::one: {
      const auto id = parse_id(ids);
      if (!id) return false;
      action->run({*id});
      return true;
    }
    // The `ids` text is not looked at, and the action receives an empty vector.
    case ActionIds::none: action->run({}); return true;
  }
  return false;
}

}  // namespace lanteva::frame
