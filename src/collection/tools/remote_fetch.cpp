/*
 * Fetches a page and turns its bytes into text, or asks with a HEAD request whether an address
 * answers, both under the policy the caller passes in.
 */
#include "collection/tools/remote_fetch.h"

#include "platform/charset.h"
#include "platform/gbk.h"
#include "platform/vb_text.h"

namespace lanteva::collection {

std::string get_remote_data(std::string_view url, std::string_view charset, const http_client::FetchPolicy& policy) {
  // A charset name under two characters counts as not given.
  const std::string fallback = Len(charset) < 2 ? std::string("GB2312") : Trim(charset);
  const auto reply = http_client::fetch(http_client::Method::get, url, policy, url);
  if (!reply.completed || reply.status > 300) return "";
  const std::string named = charset_of_content_type(reply.content_type);
  // A charset that cannot decode the body is passed over: first the answer's, then the fallback,
  // and decode_gbk takes what remains.
  if (!named.empty()) {
    if (auto text = decode_labelled(reply.body, named)) return *text;
  }
  if (auto text = decode_labelled(reply.body, fallback)) return *text;
  return decode_gbk(reply.body);
}

bool check_http(std::string_view url, const http_client::FetchPolicy& policy) {
  const auto reply = http_client::fetch(http_client::Method::head, url, policy);
  return reply.completed && reply.status < 300;
}

}  // namespace lanteva::collection
