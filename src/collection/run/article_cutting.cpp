/*
 * Turns the text of one article page into title, content, author, source and time by cutting
 * between pairs of markers. The fields are cut in a fixed order, because markers of later fields
 * may contain placeholders for values already found. A missing title or content ends the work with
 * a message, while author and source fall back to default texts. Further pages come last, through
 * the caller's fetch function, and are appended to the content.
 */
#include "collection/run/article_cutting.h"

#include "collection/tools/article_date.h"
#include "collection/tools/link_resolution.h"
#include "collection/tools/marker_cutting.h"
#include "collection/items/news_item.h"
#include "platform/vb_text.h"

namespace lanteva::collection {

ArticleMarkers::ArticleMarkers(std::string_view find_info_code)
    : pieces_(Split(replace_trim(find_info_code), marker_separator)) {}

// An index past the end gives an empty piece, so a short or empty FindInfoCode reads as markers
// that are not set. The empty string is static because a reference to it is returned.
const std::string& ArticleMarkers::at(std::size_t k) const {
  static const std::string none;
  return k < pieces_.size() ? pieces_[k] : none;
}

namespace {

struct Placeholders {
  std::string title, author, source;
  bool with_author = false, with_source = false;

  // Until with_author or with_source is true, that placeholder stays in the marker as literal text
  // instead of being replaced by nothing.
  std::string fill(std::string marker) const {
    marker = Replace(marker, "{@NewsTitle}", title);
    // The run knows no channel names to put here.
    marker = Replace(marker, "{@ParentName}", "");
    marker = Replace(marker, "{@ChildName}", "");
    if (with_author) marker = Replace(marker, "{@NewsAuthor}", author);
    if (with_source) marker = Replace(marker, "{@NewsComeFrom}", source);
    return marker;
  }
};

// Author and source: cut with markers start/end, or the fixed text of an
// end marker alone, else the default.
std::string person_field(std::string_view page, const ArticleMarkers& markers, std::size_t start,
                         const Placeholders& placeholders, const ArticleRules& rules, const char* fallback) {
  // The default is only a start value: once a start marker is set, a cut that finds nothing leaves
  // the value empty, and the last line brings the default back. The check also runs on the default
  // and can empty any value, which is why emptiness is tested after it.
  std::string value = fallback;
  if (markers.is_set(start)) {
    value = check_html(
        Trim(cut_fixed(page, placeholders.fill(markers.at(start)), placeholders.fill(markers.at(start + 1)))));
  } else if (markers.is_set(start + 1)) {
    value = Trim(markers.at(start + 1));
  }
  value = rules.check_nostr(value);
  return value.empty() ? fallback : value;
}

// Finds the page-list area in the first page's content, collects the links in it, and cuts each
// linked page with the same content markers. When there is no area or no link, the content comes
// back unchanged.
std::string with_further_pages(std::string content, std::string_view address, const ArticleMarkers& markers,
                               const std::function<std::string(std::string_view)>& fetch_page) {
  const std::string area = replace_trim(cut_fixate(content, markers.at(10), markers.at(11)));
  if (area.empty()) return content;
  const std::string links = find_match(area, markers.at(12), markers.at(13));
  if (links.empty()) return content;
  std::string pages;
  for (const std::string& link : Split(links, "|||")) {
    const std::string link_address = format_remote_url(address, link);
    // Skips addresses of at most 8 characters and links back to the page itself, whose content is
    // already there. The comparison ignores case.
    if (Len(link_address) <= 8 || LCase(link_address) == LCase(address)) continue;
    const std::string page = replace_trim(fetch_page(link_address));
    if (Len(page) <= 10) continue;
    const std::string part = cut_fixed(page, markers.at(2), markers.at(3));
    // A page whose content markers find nothing adds no "[page_break]", so no empty page appears
    // in the article.
    if (!part.empty()) pages += "[page_break]" + part;
  }
  return check_match(content + pages, markers.at(10), markers.at(11));
}

}  // namespace

std::variant<CutArticle, std::string> cut_article(
    std::string_view page, std::string_view address, const ArticleMarkers& markers, const ArticleRules& rules,
    const std::function<std::string(std::string_view)>& fetch_page) {
  CutArticle article;
  // Title and content markers are used as they stand, without placeholders, since no value is
  // known yet.
  article.title = Trim(check_html(cut_fixed(page, markers.at(0), markers.at(1))));
  if (article.title.empty()) return std::string("获取标题代码出错！请确定你的代码输入正确。");
  article.content = cut_fixed(page, markers.at(2), markers.at(3));
  if (article.content.empty()) return std::string("获取文章内容代码出错！请确定你的代码输入正确。");

  // The order matters: author markers can use the title, source markers the title and author, and
  // time markers all three.
  Placeholders placeholders{article.title, "", "", false, false};
  article.author = person_field(page, markers, 4, placeholders, rules, "佚名");
  placeholders.author = article.author;
  placeholders.with_author = true;
  article.source = person_field(page, markers, 6, placeholders, rules, "不详");
  placeholders.source = article.source;
  placeholders.with_source = true;

  // The time of collection also stands in when the time start marker is "" or "0".
  if (rules.time_of_collection || !markers.is_set(8)) {
    article.time = Now();
  } else {
    const std::string cut = cut_fixed(page, placeholders.fill(markers.at(8)), placeholders.fill(markers.at(9)));
    article.time = formatime(Trim(rules.check_nostr(check_html(cut))));
  }

  // All four markers are needed: 10 and 11 bound the area, 12 and 13 bound a link inside it.
  if (rules.follow_pages && markers.is_set(10) && markers.is_set(11) && markers.is_set(12) && markers.is_set(13)) {
    article.content = with_further_pages(std::move(article.content), address, markers, fetch_page);
  }
  return article;
}

}  // namespace lanteva::collection
