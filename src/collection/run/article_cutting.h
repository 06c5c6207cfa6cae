// One article page cut into its parts with the item's article markers,
// its further pages followed.
#pragma once

#include "platform/date_time.h"
#include "platform/http_client/http_client.h"

#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace lanteva::collection {

// FindInfoCode's pieces, used untrimmed; a piece is set when it is neither
// "" nor "0". 0/1 title, 2/3 content, 4/5 author, 6/7 source, 8/9 time,
// 10/11 the page-list area, 12/13 one page link in it.
class ArticleMarkers {
 public:
  explicit ArticleMarkers(std::string_view find_info_code);
  const std::string& at(std::size_t k) const;
  bool is_set(std::size_t k) const { return !at(k).empty() && at(k) != "0"; }

 private:
  std::vector<std::string> pieces_;
};

struct ArticleRules {
  bool time_of_collection = false;  // IsNowTime
  bool follow_pages = false;        // IsNextPage
  // CheckNostr: trimmed, without control characters and quotes.
  std::function<std::string(std::string_view)> check_nostr;
};

struct CutArticle {
  std::string title;    // as cut: tags removed, trimmed
  std::string content;  // pages joined by "[page_break]"
  std::string author;
  std::string source;
  DateTime time;
};

// The page (fetched and ReplaceTrim'd) cut into an article, or the message
// that says which marker found nothing. Further pages are fetched with
// fetch_page, which answers "" for a page it cannot get.
std::variant<CutArticle, std::string> cut_article(
    std::string_view page, std::string_view address, const ArticleMarkers& markers, const ArticleRules& rules,
    const std::function<std::string(std::string_view)>& fetch_page);

}  // namespace lanteva::collection
