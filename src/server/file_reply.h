// A static file's replies. Its heads are made once per version of the file
// (type, validators, lifetime, a gzip copy of a compressible one and the
// bytes of a small one); a request then gets 304 for the copy it already
// holds, 206 for one byte range, the gzip copy where it takes gzip, or the
// file as it is.
#pragma once

#include "server/http_exchange.h"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lanteva::server {

struct FileHead {
  http::response_header<> whole;         // 200, the file as it is
  http::response_header<> not_modified;  // 304
  http::response_header<> gzipped;       // 200 with gzip_body
  std::string etag;                      // strong: "size-mtime"
  std::time_t modified = 0;
  std::uint64_t size = 0;
  std::shared_ptr<const std::string> gzip_body;  // null: never compressed
  std::shared_ptr<const std::string> kept_body;  // null: read from the file each time
};

// Files up to this size are answered from memory: opening, reading and
// closing one would cost more than the rest of its reply.
constexpr std::uint64_t most_kept_file = 16 * 1024;

// Reads the file once if it is small, or of a compressible kind and size.
std::shared_ptr<const FileHead> make_file_head(const std::filesystem::path& file, std::string_view content_type,
                                               std::filesystem::file_time_type written, std::uint64_t size);

// Nothing when the file cannot be read (any more).
std::optional<Reply> file_reply(const FileHead& head, const std::filesystem::path& file, const HttpRequest& request);

}  // namespace lanteva::server
