// Remote GET and HEAD through libcurl for the collection: http and https
// only (after redirects too), redirects followed, bounded in time and size,
// and every connection checked by the address guard before it is made.
// Fetches on one thread keep their connections open for the next fetch
// from the same site.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace lanteva::http_client {

// The end of the time one page may spend fetching, shared by every fetch of
// that page: a slow remote site cannot hold a page worker past it.
struct FetchDeadline {
  explicit FetchDeadline(std::chrono::steady_clock::duration from_now)
      : at(std::chrono::steady_clock::now() + from_now) {}
  std::chrono::steady_clock::time_point at;
  std::atomic<bool> reached{false};  // a fetch was stopped or refused by it
};

struct FetchPolicy {
  bool allow_private_addresses = false;  // the setting fetch-private-addresses
  std::size_t max_body_bytes = 16 * 1024 * 1024;
  std::chrono::seconds connect_timeout{15};
  std::chrono::seconds total_timeout{90};
  // The setting fetch-deadline, for each page's own deadline.
  std::chrono::milliseconds page_deadline = std::chrono::seconds(60);
  std::shared_ptr<FetchDeadline> deadline;  // this page's; none: each fetch bounded alone

  bool deadline_reached() const { return deadline && deadline->reached; }
};

enum class Method { get, head };

struct FetchReply {
  bool completed = false;    // a final answer arrived whole
  long status = 0;           // of the last answer, after redirects
  std::string content_type;  // of the last answer
  std::string body;          // bytes, as sent (decompressed)
  std::string failure;       // why it did not complete, when it did not
};

// `referer` goes out as the Referer header when not empty. Never throws.
FetchReply fetch(Method method, std::string_view url, const FetchPolicy& policy, std::string_view referer = "");

// Blanks, controls and bytes above 0x7F percent-encoded (UTF-8, as browsers
// send paths); everything else is left as typed.
std::string encode_address(std::string_view url);

}  // namespace lanteva::http_client
