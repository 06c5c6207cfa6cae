/*
 * Turns the chosen items into lists of article addresses. gather_links fetches an item's list
 * page, or its series of numbered pages, and cuts the link parts out with the item's markers into
 * one "|||"-joined string plus a base address. article_list_text then splits that string again and
 * resolves the parts against the base into lines. Both ask whether the browser is still there
 * inside their loops, because fetching can take long. handover_script takes the ids on to the next
 * step.
 */
#include "collection/run/run_start.h"

#include "collection/tools/link_resolution.h"
#include "collection/tools/marker_cutting.h"
#include "collection/tools/remote_fetch.h"
#include "collection/run/run_chain.h"
#include "frame/escape.h"
#include "frame/ids.h"
#include "platform/vb_text.h"

#include <algorithm>

namespace lanteva::collection {

namespace {

// A marker list shorter than four pieces gives an empty marker instead of an index out of range.
// The empty string is static so that the returned reference stays valid.
const std::string& piece(const std::vector<std::string>& pieces, std::size_t k) {
  static const std::string none;
  return k < pieces.size() ? pieces[k] : none;
}

std::string page_text(std::string_view address, const ListSettings& settings, const http_client::FetchPolicy& policy) {
  return replace_trim(get_remote_data(address, settings.encoding, policy));
}

// Markers 0 and 1 bound the list area; 2 and 3 then find the links inside it, so links elsewhere
// on the page are not gathered.
std::string links_of(std::string_view page, const ListSettings& settings) {
  const std::string area = replaced_trim(cut_fixed(page, piece(settings.markers, 0), piece(settings.markers, 1)));
  return find_match(area, piece(settings.markers, 2), piece(settings.markers, 3));
}

void end_when_gone(host::Response& response) {
  if (!response.IsClientConnected()) response.End();
}

}  // namespace

std::vector<std::int16_t> parse_item_list(std::string_view list) {
  // Item ids are 16 bits: a piece beyond them names no item, as one that is no id.
  std::vector<std::int16_t> ids;
  for (const std::optional<std::int32_t>& id : frame::ticked_pieces(list)) {
    if (id && *id <= INT16_MAX) ids.push_back(static_cast<std::int16_t>(*id));
  }
  return ids;
}

std::string item_list_text(const std::vector<std::int16_t>& ids) {
  std::string text;
  for (std::int16_t id : ids) {
    if (!text.empty()) text += ',';
    text += std::to_string(id);
  }
  return text;
}

// With n = 3, "list_*.html" becomes "list_3.html".
std::string list_page_address(std::string_view pattern, long n) {
  const std::string number = std::to_string(n);
  return ReplaceText(Replace(pattern, "*", number), "{$pageid}", number);
}

std::optional<GatheredLinks> gather_links(const ListSettings& settings, const http_client::FetchPolicy& policy,
                                          host::Response& response) {
  GatheredLinks gathered{"", settings.remote_list_url};
  if (settings.is_pagination == 0) {
    const std::string page = page_text(settings.remote_list_url, settings, policy);
    if (page.empty()) return std::nullopt;
    gathered.links = links_of(page, settings);
    return gathered;
  }

  // A first page that does not answer a probe is the item's list address.
  const auto fetch_probed = [&](const std::string& address) {
    return page_text(check_http(address, policy) ? std::string_view(address) : settings.remote_list_url, settings,
                     policy);
  };

  // Equal ids mean one page. As with an item without a series, an empty page gives nothing here,
  // while an empty page inside a series does not stop the loop below.
  if (settings.startid == settings.lastid) {
    gathered.base = list_page_address(settings.paginal_list, settings.startid);
    const std::string page = fetch_probed(gathered.base);
    if (page.empty()) return std::nullopt;
    gathered.links = links_of(page, settings);
    return gathered;
  }

  // Pages are fetched in ascending order whichever way the ids run; only the joining below follows
  // their direction.
  const long first = std::min(settings.startid, settings.lastid);
  const long last = std::max(settings.startid, settings.lastid);
  for (long n = first; n <= last; ++n) {
    end_when_gone(response);
    gathered.base = list_page_address(settings.paginal_list, n);
    // Only page numbers below 2 are probed, since a site's first page often has an address outside
    // the pattern.
    const std::string page = n < 2 ? fetch_probed(gathered.base) : page_text(gathered.base, settings, policy);
    const std::string links = links_of(page, settings);
    // The file runs from the startid page to the lastid page.
    gathered.links = settings.startid < settings.lastid ? gathered.links + "|||" + links
                                                        : links + "|||" + gathered.links;
  }
  return gathered;
}

std::string article_list_text(const GatheredLinks& gathered, host::Response& response) {
  const std::vector<std::string> parts = Split(gathered.links, "|||");
  std::string text;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    // This also drops the empty parts that gather_links leaves when it joins a series.
    if (Len(parts[k]) <= 5) continue;
    end_when_gone(response);
    text += format_remote_url(gathered.base, parts[k]);
    if (k + 1 < parts.size()) text += "\r\n";
  }
  return text;
}

// The list goes as the chain reads it, its commas unencoded.
std::string handover_script(const std::vector<std::int16_t>& ids) {
  return timed_visit("reFresh", "?action=dateitem&iiID=" + frame::js_string_escape(item_list_text(ids)), 1000);
}

}  // namespace lanteva::collection
