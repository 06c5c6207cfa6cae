#include "platform/http_client/http_client.h"

#include "platform/http_client/address_guard.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace lanteva::http_client {

namespace {

constexpr const char* kUserAgent = "Mozilla/5.0 (Windows NT 10.0; Win64; x64) lanteva-collector/1.0";
constexpr long kMaxRedirects = 5;

struct Transfer {
  const FetchPolicy* policy = nullptr;
  std::string body;
  bool too_large = false;
  std::string refusal;
};

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  if (transfer->body.size() + bytes > transfer->policy->max_body_bytes) {
    transfer->too_large = true;
    return CURL_WRITEFUNC_ERROR;
  }
  transfer->body.append(data, bytes);
  return bytes;
}

// Called for every connection curl is about to open, redirects and each
// resolved address included: the address checked is the one connected to,
// so a DNS answer that changes between checks cannot slip past.
curl_socket_t on_open_socket(void* user, curlsocktype purpose, curl_sockaddr* address) {
  auto* transfer = static_cast<Transfer*>(user);
  if (purpose != CURLSOCKTYPE_IPCXN) return CURL_SOCKET_BAD;
  const AddressKind kind = classify_address(&address->addr);
  const bool allowed = kind == AddressKind::public_address ||
                       (kind == AddressKind::private_address && transfer->policy->allow_private_addresses);
  if (!allowed) {
    transfer->refusal = refusal_for(&address->addr, kind);
    return CURL_SOCKET_BAD;
  }
  return socket(address->family, address->socktype, address->protocol);
}

bool has_http_scheme(std::string_view url) {
  const auto colon = url.find(':');
  if (colon == std::string_view::npos) return false;
  std::string scheme(url.substr(0, colon));
  for (char& c : scheme) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return scheme == "http" || scheme == "https";
}

void initialise_curl_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

// A handle kept per thread holds its connections and DNS answers between
// fetches, so a run's articles from one site share a connection. A kept
// connection was checked by the guard when it was opened, so handles are
// kept apart by whether private addresses were allowed then: a fetch that
// refuses them never rides on a connection to one. Options go back to
// their defaults and cookies are dropped for every fetch.
CURL* kept_handle(bool allow_private_addresses) {
  thread_local std::unique_ptr<CURL, CurlDeleter> kept[2];
  std::unique_ptr<CURL, CurlDeleter>& handle = kept[allow_private_addresses ? 1 : 0];
  if (handle) {
    curl_easy_reset(handle.get());
  } else {
    handle.reset(curl_easy_init());
  }
  return handle.get();
}

}  // namespace

std::string encode_address(std::string_view url) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(url.size());
  for (char c : url) {
    const auto b = static_cast<unsigned char>(c);
    if (b <= 0x20 || b >= 0x7F) {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 0x0F];
    } else {
      out += c;
    }
  }
  return out;
}

FetchReply fetch(Method method, std::string_view url, const FetchPolicy& policy, std::string_view referer) {
  FetchReply reply;
  if (!has_http_scheme(url)) {
    reply.failure = "only http and https addresses are fetched, not \"" + std::string(url.substr(0, 64)) + "\"";
    return reply;
  }
  initialise_curl_once();
  CURL* curl = kept_handle(policy.allow_private_addresses);
  if (!curl) {
    reply.failure = "libcurl could not create a handle (out of memory?)";
    return reply;
  }
  auto time_left = std::chrono::duration_cast<std::chrono::milliseconds>(policy.total_timeout);
  bool deadline_first = false;  // the page's deadline comes before this fetch's own timeout
  if (policy.deadline) {
    const auto to_deadline = std::chrono::duration_cast<std::chrono::milliseconds>(
        policy.deadline->at - std::chrono::steady_clock::now());
    deadline_first = to_deadline < time_left;
    time_left = std::min(time_left, to_deadline);
    if (time_left.count() <= 0) {
      policy.deadline->reached = true;
      reply.failure = "the page's time for fetching is up";
      return reply;
    }
  }
  Transfer transfer;
  transfer.policy = &policy;
  const std::string address = encode_address(url);
  const std::string referer_text(referer);

  curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
  // A proxy would be the address connected to, hiding the real target from
  // the guard, so none is used, whatever the environment says.
  curl_easy_setopt(curl, CURLOPT_PROXY, "");
  curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, on_open_socket);
  curl_easy_setopt(curl, CURLOPT_OPENSOCKETDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(policy.max_body_bytes));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(policy.connect_timeout.count()));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(time_left.count()));
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);  // bytes per second, for...
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 30L);  // ...this many seconds: a stalled server
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);         // pages run on worker threads
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");  // cookies live for this fetch's redirects only
  curl_easy_setopt(curl, CURLOPT_COOKIELIST, "ALL");
  curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
  if (!referer_text.empty()) curl_easy_setopt(curl, CURLOPT_REFERER, referer_text.c_str());
  if (method == Method::head) curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);

  const CURLcode result = curl_easy_perform(curl);
  if (result != CURLE_OK) {
    if (result == CURLE_OPERATION_TIMEDOUT && deadline_first) {
      policy.deadline->reached = true;
      reply.failure = "the page's time for fetching is up";
    } else if (!transfer.refusal.empty()) {
      reply.failure = transfer.refusal;
    } else if (transfer.too_large || result == CURLE_FILESIZE_EXCEEDED) {
      reply.failure = "the answer is larger than " + std::to_string(policy.max_body_bytes) + " bytes";
    } else {
      reply.failure = curl_easy_strerror(result);
    }
    return reply;
  }
  reply.completed = true;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
  const char* content_type = nullptr;
  curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &content_type);
  if (content_type != nullptr) reply.content_type = content_type;
  reply.body = std::move(transfer.body);
  return reply;
}

}  // namespace lanteva::http_client
