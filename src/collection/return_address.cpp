/*
 * Chooses the address the browser goes to after an action, from the request's referrer and host
 * headers. The referrer has to pass two tests: its origin must equal the request's host, and its
 * query must not carry the action just done. If either test fails, the item list address is
 * returned.
 */
#include "collection/return_address.h"

#include "platform/host/key_compare.h"
#include "platform/vb_text.h"

namespace lanteva::collection {

namespace {

bool starts_with_nocase(std::string_view text, std::string_view prefix) {
  // The length test comes first, so a text shorter than the prefix is never compared.
  return text.size() >= prefix.size() && host::same_key(text.substr(0, prefix.size()), prefix);
}

// The origin part ends where the path, query or fragment starts.
bool names_this_site(std::string_view address, std::string_view host) {
  for (std::string_view scheme : {"http://", "https://"}) {
    if (!starts_with_nocase(address, scheme)) continue;
    const std::string_view rest = address.substr(scheme.size());
    // Without a path, query or fragment the find gives npos, and substr then takes the whole rest.
    // A port stays part of the origin and has to match the host header too.
    const std::string_view origin = rest.substr(0, rest.find_first_of("/?#"));
    return !host.empty() && host::same_key(origin, host);
  }
  return false;
}

bool repeats_action(std::string_view address, std::string_view action) {
  const std::size_t query_start = address.find('?');
  if (query_start == std::string_view::npos) return false;
  std::string_view query = address.substr(query_start + 1);
  // The fragment is cut off first, or it would cling to the last pair's value and hide a match.
  query = query.substr(0, query.find('#'));
  for (const std::string& pair : Split(query, "&")) {
    const std::size_t equals = pair.find('=');
    if (equals == std::string::npos) continue;
    // The value is trimmed and compared with exact case, and it is not percent-decoded here.
    if (host::same_key(std::string_view(pair).substr(0, equals), "action") && Trim(pair.substr(equals + 1)) == action) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::string return_address(const host::Request& request, std::string_view current_action) {
  const std::string referrer = text_of(request.ServerVariables("HTTP_REFERER"));
  const std::string host = text_of(request.ServerVariables("HTTP_HOST"));
  // An empty referrer has neither scheme, so it ends at the item list as well.
  if (!names_this_site(referrer, host) || repeats_action(referrer, current_action)) {
    return std::string(item_list_address);
  }
  return referrer;
}

}  // namespace lanteva::collection
