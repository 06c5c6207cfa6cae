/*
 * Answers requests for static files from heads prepared beforehand. make_file_head reads a file at
 * most once, derives its validators and fills three header sets plus up to two in-memory bodies;
 * file_reply then only chooses among them for each request. The order of its tests matters: 304
 * first, then 416 or 206 for a range, then the gzip copy, the kept bytes and last the file on
 * disk.
 */
#include "server/file_reply.h"

#include "server/byte_range.h"
#include "server/compression.h"
#include "server/error_page.h"
#include "server/header_parameters.h"
#include "server/http_date.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace lanteva::server {

namespace fs = std::filesystem;

namespace {

// Larger files go out as they are: their copies would fill the memory.
constexpr std::uint64_t most_compressed_file = 1024 * 1024;
// A larger range is answered with the whole file, which streams from disk.
constexpr std::uint64_t most_range_bytes = 8 * 1024 * 1024;

// Stylesheets, scripts, pictures and fonts change rarely and get new names
// when they do (uploaded pictures are stored under drawn names); plain pages
// and texts are asked again each time, and their validators answer.
bool kept_by_browsers(std::string_view content_type) {
  return content_type != "text/html" && content_type != "text/plain";
}

// to_time_t takes only system_clock's own time points, hence the change of clock and the cast. The
// result holds whole seconds, as HTTP dates do, so it can be compared directly with a parsed
// header.
std::time_t seconds_of(fs::file_time_type written) {
  auto system = std::chrono::file_clock::to_sys(written);
  return std::chrono::system_clock::to_time_t(std::chrono::time_point_cast<std::chrono::system_clock::duration>(system));
}

// Size 255 and a tick count of 4096 give "ff-1000", quotes included. The ticks are the file
// clock's own, so two writes within one second can still differ here. Two 64-bit numbers need at
// most 36 characters with quotes, dash and terminator, which fits the 48.
std::string etag_of(std::uint64_t size, fs::file_time_type written) {
  char tag[48];
  std::snprintf(tag, sizeof tag, "\"%llx-%llx\"", static_cast<unsigned long long>(size),
                static_cast<unsigned long long>(written.time_since_epoch().count()));
  return tag;
}

std::optional<std::string> read_bytes(const fs::path& file, std::uint64_t first, std::uint64_t count) {
  std::ifstream in(file, std::ios::binary);
  if (!in.seekg(static_cast<std::streamoff>(first))) return std::nullopt;
  std::string bytes(count, '\0');
  // A file shorter than first + count fails the read, so the caller gets nothing rather than bytes
  // padded with zeros.
  if (!in.read(bytes.data(), static_cast<std::streamsize>(count))) return std::nullopt;
  return bytes;
}

std::shared_ptr<const std::string> gzip_copy(std::string_view bytes, std::string_view content_type) {
  if (!compressible_type(content_type) || bytes.size() < smallest_compressed_reply) return {};
  constexpr int smallest = 9;  // made once per version of the file
  auto compressed = std::make_shared<const std::string>(gzip(bytes, smallest));
  // A copy that saves nothing is dropped; a null result makes file_reply send the plain bytes.
  if (compressed->size() >= bytes.size()) return {};
  return compressed;
}

// If-None-Match compares weakly: the gzip copy's tag is the file's, marked weak.
bool holds_current(std::string_view if_none_match, std::string_view etag) {
  // Walks the comma-separated list: for W/"a-1", "ff-1000" the first pass compares "a-1", the
  // second "ff-1000". Splitting at each comma suits our own tags, which contain none. An empty
  // list matches nothing.
  while (!if_none_match.empty()) {
    auto comma = if_none_match.find(',');
    std::string_view tag = trim_blanks(if_none_match.substr(0, comma));
    if_none_match = comma == std::string_view::npos ? std::string_view() : if_none_match.substr(comma + 1);
    if (tag.starts_with("W/")) tag.remove_prefix(2);
    if (tag == "*" || tag == etag) return true;
  }
  return false;
}

bool not_modified_since(const HttpRequest& request, const FileHead& head) {
  auto if_none_match = request.find(http::field::if_none_match);
  // When If-None-Match is present it decides alone; the date, which is coarser, is not consulted
  // even if no tag matches.
  if (if_none_match != request.end()) return holds_current(view_of(if_none_match->value()), head.etag);
  auto since = parse_http_date(trim_blanks(view_of(request[http::field::if_modified_since])));
  return since && head.modified <= *since;
}

// If-Range: the range only of the version the client names, by its strong
// tag or its exact date; otherwise the whole new file.
bool range_still_applies(const HttpRequest& request, const FileHead& head) {
  auto if_range = request.find(http::field::if_range);
  if (if_range == request.end()) return true;
  std::string_view validator = trim_blanks(view_of(if_range->value()));
  // A weak tag starts with W, not a quote, so it never passes as a tag here. That keeps a client
  // holding the gzip copy from joining plain bytes to it.
  if (validator.starts_with('"')) return validator == head.etag;
  auto date = parse_http_date(validator);
  return date && *date == head.modified;
}

std::string weak(const std::string& etag) { return "W/" + etag; }

KeptBytesBody::value_type all_of(const std::shared_ptr<const std::string>& bytes) { return {bytes, 0, bytes->size()}; }

}  // namespace

std::shared_ptr<const FileHead> make_file_head(const fs::path& file, std::string_view content_type,
                                               fs::file_time_type written, std::uint64_t size) {
  auto head = std::make_shared<FileHead>();
  head->etag = etag_of(size, written);
  head->modified = seconds_of(written);
  head->size = size;
  // A 10 KB picture is read and kept; a 200 KB stylesheet is read only to make its gzip copy, and
  // the plain bytes are then dropped; a 2 MB script is not read at all.
  const bool compressible = compressible_type(content_type) && size <= most_compressed_file;
  if (size <= most_kept_file || compressible) {
    // A failed read still yields a head, with both bodies null, and file_reply then goes to the
    // disk.
    if (auto bytes = read_bytes(file, 0, size)) {
      // The gzip copy must be made before the next line moves the bytes away.
      head->gzip_body = gzip_copy(*bytes, content_type);
      if (size <= most_kept_file) head->kept_body = std::make_shared<const std::string>(std::move(*bytes));
    }
  }

  http::response_header<> validators;
  validators.set(http::field::etag, head->etag);
  validators.set(http::field::last_modified, http_date(head->modified));
  if (kept_by_browsers(content_type)) validators.set(http::field::cache_control, "public, max-age=86400");
  // Set before the fields are copied, so that the 304 and both 200s carry it and a shared cache
  // keeps the plain and gzip forms apart.
  if (head->gzip_body) validators.set(http::field::vary, "Accept-Encoding");
  head->not_modified = validators;
  head->not_modified.result(http::status::not_modified);

  head->whole.result(http::status::ok);
  head->whole.set(http::field::content_type, std::string(content_type));
  // Uploaded pictures come from visitors: a browser must not take one for
  // a script or a page because of what its bytes look like.
  head->whole.set("X-Content-Type-Options", "nosniff");
  for (const auto& field : validators) head->whole.insert(field.name_string(), field.value());
  head->whole.set(http::field::accept_ranges, "bytes");
  // Copied only once the plain head is complete; the tag and encoding are then changed in the copy
  // alone.
  head->gzipped = head->whole;
  head->gzipped.set(http::field::etag, weak(head->etag));
  head->gzipped.set(http::field::content_encoding, "gzip");
  return head;
}

std::optional<Reply> file_reply(const FileHead& head, const fs::path& file, const HttpRequest& request) {
  const bool gzipped = head.gzip_body && takes_gzip(request);
  if (not_modified_since(request, head)) {
    TextReply reply(head.not_modified);
    // The 304 names the tag of the form this client would have been sent, so the weak one where
    // the gzip copy applies.
    if (gzipped) reply.set(http::field::etag, weak(head.etag));
    return reply;
  }

  auto range = request.find(http::field::range);
  // A range whose If-Range no longer holds is ignored, not refused: the request falls through to a
  // whole reply.
  if (request.method() == http::verb::get && range != request.end() && range_still_applies(request, head)) {
    RangeAsked asked = requested_range(view_of(range->value()), head.size);
    if (asked.kind == RangeAsked::unsatisfiable) {
      TextReply reply = error_reply(http::status::range_not_satisfiable);
      reply.set(http::field::content_range, "bytes */" + std::to_string(head.size));
      return reply;
    }
    // Both ends are inclusive: 0 to 499 is 500 bytes, and for a file of 1200 the header reads
    // "bytes 0-499/1200". The count means something only when the kind is part, which the next
    // test checks first.
    const std::uint64_t count = asked.last - asked.first + 1;
    if (asked.kind == RangeAsked::part && count <= most_range_bytes) {
      // Generic because kept bytes and bytes read from disk make different reply types; both start
      // from the 200 head and have its status replaced.
      auto partial = [&](auto reply) -> Reply {
        reply.result(http::status::partial_content);
        reply.set(http::field::content_range, "bytes " + std::to_string(asked.first) + "-" +
                                                  std::to_string(asked.last) + "/" + std::to_string(head.size));
        return reply;
      };
      if (head.kept_body) {
        return partial(KeptReply(head.whole, KeptBytesBody::value_type{head.kept_body, asked.first, count}));
      }
      auto bytes = read_bytes(file, asked.first, count);
      if (!bytes) return std::nullopt;
      return partial(TextReply(head.whole, std::move(*bytes)));
    }
  }

  // The gzip copy comes before the kept bytes, since a small file may have both.
  if (gzipped) return KeptReply(head.gzipped, all_of(head.gzip_body));
  if (head.kept_body) return KeptReply(head.whole, all_of(head.kept_body));
  FileReply reply(head.whole);
  boost::beast::error_code ec;
  reply.body().open(file.c_str(), ec);
  if (ec) return std::nullopt;
  return reply;
}

}  // namespace lanteva::server
