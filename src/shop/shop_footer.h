// The footer of the shop's paged lists (messages, orders): the count with
// its counting word, the page and the pages, the first row's number, the
// previous and next links and the page menu, every link and the form
// carrying the list's filters.
#pragma once

#include "frame/html.h"

#include <string>
#include <utility>
#include <vector>

namespace lanteva::shop {

struct ListFooter {
  frame::Link list;             // the list with its filters; the footer adds "page"
  std::string total_words;      // written after the bold count, e.g. "</b> 张单, 页次:"
  std::string after_pages;      // closes the page count, e.g. "</b>, "
  std::string start_words;      // written after the first row's number, e.g. "张开始。"
  // The link captions as each list writes them: the previous link on the
  // last page, the previous link between first and last, the next link.
  std::string previous, previous_between, next;
  long page_size = 20;
};

// The footer's text and controls; the caller writes the row and form
// around it. hidden: the fields the page menu's form carries.
void write_list_footer(frame::Html& out, const ListFooter& footer, long total, long page, long pages,
                       const std::vector<std::pair<std::string, std::string>>& hidden);

}  // namespace lanteva::shop
