#include "frame/page_menu.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>

namespace lanteva::frame {

namespace {

// About 10 MB: the menus of lists up to a few million rows. A longer menu
// makes its options past these on the spot.
constexpr long most_kept_pages = 1L << 18;

void append_options(std::string& text, long first, long last) {
  for (long n = first; n <= last; ++n) {
    const std::string page = std::to_string(n);
    text.append("<option value=\"").append(page).append("\">").append(page).append("</option>");
  }
}

// The bytes of the options of pages 1 to `pages`: each is 26 bytes and its
// number twice.
std::size_t options_length(long pages) {
  std::size_t length = 0;
  long band_first = 1;
  for (std::size_t digits = 1; band_first <= pages; ++digits, band_first *= 10) {
    const long band_last = std::min(pages, band_first * 10 - 1);
    length += static_cast<std::size_t>(band_last - band_first + 1) * (26 + 2 * digits);
  }
  return length;
}

struct KeptOptions {
  std::mutex mutex;
  std::shared_ptr<const std::string> text = std::make_shared<const std::string>();
  long pages = 0;
};

// The kept text, made longer first when it holds fewer than `pages`; a
// reader keeps the text it took while a longer one replaces it.
std::shared_ptr<const std::string> options_of_at_least(long pages) {
  static KeptOptions kept;
  std::lock_guard lock(kept.mutex);
  if (kept.pages < pages) {
    const long grown = std::min(most_kept_pages, std::max(pages, 2 * kept.pages));
    auto text = std::make_shared<std::string>();
    text->reserve(options_length(grown));
    text->append(*kept.text);
    append_options(*text, kept.pages + 1, grown);
    kept.text = std::move(text);
    kept.pages = grown;
  }
  return kept.text;
}

}  // namespace

void write_page_options(Html& out, long pages) {
  if (pages <= 0) return;
  const long kept_pages = std::min(pages, most_kept_pages);
  const std::shared_ptr<const std::string> kept = options_of_at_least(kept_pages);
  const std::string_view options = std::string_view(*kept).substr(0, options_length(kept_pages));
  out.raw(EncodedView{options, options});
  if (pages > kept_pages) {
    std::string rest;
    append_options(rest, kept_pages + 1, pages);
    out.raw(rest);
  }
}

}  // namespace lanteva::frame
