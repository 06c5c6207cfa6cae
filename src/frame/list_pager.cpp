/*
 * Builds the footer of a paged list as one string and holds the page arithmetic that list_kit.cpp
 * also uses. footer derives the number of pages from page_count, then has link_to make the address
 * of each glyph and number that leads somewhere. Nothing here reads the list itself; the caller
 * supplies the count and the page.
 */
#include "frame/list_pager.h"

#include "frame/html.h"
#include "platform/gbk.h"

#include <algorithm>

namespace lanteva::frame {

namespace {

constexpr std::string_view refresh_link = "<a href=\"javaScript:history.go(0)\">刷新</a>";

std::string glyph(std::string_view character) {
  return "<font face=\"Webdings\">" + std::string(character) + "</font>";
}

}  // namespace

std::string ListPager::link_to(std::int32_t page) const {
  std::string target = address + "?" + page_key + "=" + std::to_string(page);
  // Values are percent-encoded first, so an "&" inside one cannot start a new key; the escaping
  // below then turns the separators into "&amp;".
  for (const LinkKey& key : link_keys) target += "&" + key.name + "=" + percent_encode_gbk(key.value);
  return Html().text(target).str();
}

std::string ListPager::footer(std::int32_t record_count, std::int32_t page) const {
  const std::int32_t pages = page_count(record_count, page_size);
  // The glyph always shows; only the link around it depends on the page.
  const auto element = [&](bool linked, std::int32_t target, std::string_view title, std::string_view character) {
    if (!linked) return glyph(character);
    return "<a href=\"" + link_to(target) + "\" title=\"" + std::string(title) + "\">" + glyph(character) + "</a>";
  };

  std::string out = "记录总数:" + std::to_string(record_count) + " 每页" + std::to_string(page_size) + "条 [" +
                    std::string(refresh_link) + "] ";
  out += element(page > 1, 1, "最前页", "9") + " ";
  out += element(page > 1, page - 1, "上一页", "7") + " ";
  std::int32_t shown = 0;
  // Starts five pages back, but not below 1: with a window of 11 and 30 pages, page 8 shows 3 to
  // 13 and page 2 shows 1 to 11.
  for (std::int32_t number = std::max(page - 5, 1); number <= pages && shown < window; ++number, ++shown) {
    if (number == page) {
      out += "[" + std::to_string(number) + "] ";
    } else {
      out += "[<a href=\"" + link_to(number) + "\">" + std::to_string(number) + "</a>] ";
    }
  }
  // An empty list has 0 pages, so on page 1 both of these glyphs stand without a link.
  out += element(page < pages, page + 1, "下一页", "8") + " ";
  out += element(page < pages, pages, "最后页", ":");
  return out;
}

std::int16_t requested_page(const Variant& value) {
  const auto page = TryCInt(value);
  if (!page || *page < 1) return 1;  // "" and Null do not convert
  return *page;
}

std::int32_t page_count(std::int32_t record_count, std::int32_t page_size) {
  if (record_count <= 0) return 0;
  // 41 records at 20 a page give 2 and a remainder, so 3; 40 give exactly 2. Adding the
  // remainder's page separately avoids a sum that could overflow near the 32-bit limit. page_size
  // must not be 0.
  return record_count / page_size + (record_count % page_size != 0 ? 1 : 0);
}

}  // namespace lanteva::frame
