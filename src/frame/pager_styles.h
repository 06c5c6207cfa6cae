// The pager styles the lists write under their rows, one implementation
// each, as a list declares them (frame/list_kit.h):
//
//   footer_pager    the list footer of frame::ListPager: the count, the page
//                   size, the Webdings glyphs and a window of page numbers;
//   group_pager     page numbers in groups of ten, with first, previous,
//                   group, next and last links (the picture galleries);
//   jump_pager      the count with its counting word, the page, the first
//                   row's number, previous and next, and a menu to jump to
//                   any page (the shop's lists and the money view);
//   showpage_pager  the showpage bar (the review lists);
//   browser_pager   the call of the browser pager ShowListPage in
//                   inc/showpage.js (the collection and withdrawal lists).
#pragma once

#include "frame/html.h"
#include "frame/list_kit.h"
#include "frame/list_pager.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lanteva::frame {

// The pager's page size is the list's.
PagerWriter footer_pager(ListPager pager);

struct GroupPager {
  std::string address;  // the links lead to address?page=N, then the link keys
  std::vector<LinkKey> link_keys{};
  std::string_view first_cell{};  // opens the cell of "共 N 页 当前为第 P页"
  std::string_view lone_cell{};   // the whole pager of a list of one page
};

// Two cells: the page count and the links; a list of one page writes
// `lone_cell` alone.
PagerWriter group_pager(GroupPager pager);

struct JumpPager {
  std::function<Link(long page)> page_link;  // a page of the list, with its filters
  std::string_view colour;       // of the page and first row's number, as written: red, "#FF0000"
  std::string_view total_words;  // after the bold count, e.g. "</b> 张单, 页次:"
  std::string_view after_pages;  // closes the page count, e.g. "</b>, "
  std::string_view start_words;  // after the first row's number, e.g. "张开始。"
  // The link captions: the previous link on the last page, the previous
  // link between first and last, the next link; and what follows each link.
  std::string_view previous_on_last, previous, next, after_link;
  std::string_view before_menu;  // between the links and "直接到第"
  std::vector<std::pair<std::string, std::string>> hidden{};  // fields the menu's form carries
};

// A page_link: `list` with the page key after its own keys.
std::function<Link(long page)> page_key_last(Link list);

// From the bold count to the Go button and the hidden fields; the caller
// writes the form and row around it.
PagerWriter jump_pager(JumpPager pager);

// The showpage bar of `total` rows, `per_page` a page, on `page`, its links
// to `filename`.
std::string showpage_bar(std::int32_t total, std::int32_t per_page, std::int32_t page, std::string_view filename);
PagerWriter showpage_pager(std::string filename);

// The script that calls ShowListPage; the two texts go into script strings.
// Its page is 0 for an empty list.
std::string browser_pager_call(const Variant& page, const Variant& pages, const Variant& total,
                               const Variant& per_page, const Variant& link, const Variant& list_name);
PagerWriter browser_pager(std::string link, std::string list_name);

}  // namespace lanteva::frame
