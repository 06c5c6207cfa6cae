// The start of a collection run: the chosen items' list pages fetched and
// the article links in them gathered, one list per item.
#pragma once

#include "platform/host/response.h"
#include "platform/http_client/http_client.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lanteva::collection {

// The item ids of a run's list, the ticked boxes "3, 5": the pieces that
// are ids within 16 bits, in order; any other piece is passed over.
std::vector<std::int16_t> parse_item_list(std::string_view list);
// The ids joined by ",", as the run's own addresses carry them.
std::string item_list_text(const std::vector<std::int16_t>& ids);

// The address of list page n: every "*" and then every "{$pageid}" (in any
// letter case) replaced by n.
std::string list_page_address(std::string_view pattern, long n);

// What an item's list stage reads of its settings.
struct ListSettings {
  std::string remote_list_url;  // trimmed
  std::string paginal_list;
  long is_pagination = 0;
  long startid = 0;
  long lastid = 0;
  std::vector<std::string> markers;  // FindListCode's pieces: list area, then one link
  std::string encoding;
};

struct GatheredLinks {
  std::string links;  // joined by "|||"
  std::string base;   // the address the links are resolved against
};

// Fetches the item's list page or pages and gathers their links. Nothing
// when the one list page of an item without a series came back empty. The
// reply ends (PageEnd) when the browser has gone away before a page of a
// series.
std::optional<GatheredLinks> gather_links(const ListSettings& settings, const http_client::FetchPolicy& policy,
                                          host::Response& response);

// The list file's text: each link part longer than 5 characters resolved
// against base, lines joined by CR LF. The reply ends when the browser has
// gone away before a link.
std::string article_list_text(const GatheredLinks& gathered, host::Response& response);

// The script that hands the run on to its next step a second later.
std::string handover_script(const std::vector<std::int16_t>& ids);

}  // namespace lanteva::collection
