#include "server/static_files.h"

#include "platform/host/key_compare.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <utility>

namespace lanteva::server {

namespace fs = std::filesystem;

namespace {

bool ends_with_nocase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && host::same_key(text.substr(text.size() - suffix.size()), suffix);
}

bool contains_nocase(std::string_view text, std::string_view part) {
  for (std::size_t i = 0; i + part.size() <= text.size(); ++i) {
    if (host::same_key(text.substr(i, part.size()), part)) return true;
  }
  return false;
}

// ".db" with its journal files ("-wal", "-shm", "-journal") and ".dat", the
// collection run's lists.
bool is_data_file(std::string_view name) {
  return ends_with_nocase(name, ".dat") || ends_with_nocase(name, ".db") || contains_nocase(name, ".db-");
}

// The kinds of file a site serves, and nothing else: a backup, a dump or a
// log someone leaves in a folder stays unserved.
std::optional<std::string_view> content_type_of(const fs::path& file) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 17> types = {{
      {".css", "text/css"}, {".js", "application/javascript"}, {".gif", "image/gif"}, {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"}, {".png", "image/png"}, {".ico", "image/x-icon"}, {".svg", "image/svg+xml"},
      {".webp", "image/webp"}, {".bmp", "image/bmp"}, {".woff", "font/woff"}, {".woff2", "font/woff2"},
      {".ttf", "font/ttf"}, {".otf", "font/otf"}, {".htm", "text/html"}, {".html", "text/html"},
      {".txt", "text/plain"},
  }};
  std::string extension = file.extension().string();
  for (const auto& [suffix, type] : types) {
    if (host::same_key(extension, suffix)) return type;
  }
  return std::nullopt;
}

// A database with its journals ("-wal", "-journal"), or a folder with
// everything in it.
bool is_within(const std::string& file, const std::string& withheld) {
  if (!file.starts_with(withheld)) return false;
  return file.size() == withheld.size() || file[withheld.size()] == '-' || file[withheld.size()] == '/';
}

// The file under root, unless it is missing, not a plain file, or a link
// leading out of root.
std::optional<fs::path> locate(const fs::path& root, const fs::path& relative) {
  std::error_code ec;
  fs::path candidate = root / relative;
  if (!fs::is_regular_file(candidate, ec)) return std::nullopt;
  fs::path real_root = fs::canonical(root, ec);
  if (ec) return std::nullopt;
  fs::path real_file = fs::canonical(candidate, ec);
  if (ec) return std::nullopt;
  auto [root_end, file_it] = std::mismatch(real_root.begin(), real_root.end(), real_file.begin(), real_file.end());
  if (root_end != real_root.end()) return std::nullopt;
  return real_file;
}

// Whether an address may name a served file at all: no "..", no hidden
// segment, no backslash, not a data file.
bool servable_address(std::string_view path) {
  if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) return false;
  std::string_view last;
  std::size_t start = 0;
  while (start < path.size()) {
    auto end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    auto segment = path.substr(start, end - start);
    start = end + 1;
    if (segment.empty()) continue;
    if (segment.front() == '.') return false;  // "..", "." and hidden files alike
    last = segment;
  }
  return !last.empty() && !is_data_file(last) && content_type_of(std::string(last)).has_value();
}

// A plain file's size and time of last change, from one stat(2).
struct FileVersion {
  std::uintmax_t size;
  std::int64_t written_ns;
};

std::optional<FileVersion> version_of(const fs::path& file) {
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return FileVersion{static_cast<std::uintmax_t>(status.st_size),
                     std::int64_t{status.st_mtim.tv_sec} * 1'000'000'000 + status.st_mtim.tv_nsec};
}

}  // namespace

StaticFiles::StaticFiles(std::vector<fs::path> roots, const std::vector<fs::path>& withheld) : roots_(std::move(roots)) {
  for (const auto& path : withheld) {
    std::error_code ec;
    auto real = fs::weakly_canonical(path, ec);
    if (!ec) withheld_.push_back(real.string());
  }
}

bool StaticFiles::is_withheld(const fs::path& file) const {
  const std::string name = file.string();
  return std::any_of(withheld_.begin(), withheld_.end(), [&](const auto& w) { return is_within(name, w); });
}

std::shared_ptr<const StaticFiles::Found> StaticFiles::resolve(const fs::path& relative) const {
  std::vector<std::string> shadowing;
  for (const auto& root : roots_) {
    auto file = locate(root, relative);
    if (!file || is_withheld(*file)) {
      shadowing.push_back((root / relative).string());
      continue;
    }
    std::error_code ec;
    const auto version = version_of(*file);
    const auto written = fs::last_write_time(*file, ec);
    if (ec || !version) {
      shadowing.push_back((root / relative).string());
      continue;
    }
    auto head = make_file_head(*file, *content_type_of(*file), written, version->size);
    return std::make_shared<const Found>(
        Found{std::move(shadowing), std::move(*file), version->written_ns, version->size, std::move(head)});
  }
  return nullptr;
}

// The file unchanged, and no root searched before it gained the address.
bool StaticFiles::still_same(const Found& found) {
  const auto version = version_of(found.file);
  if (!version || version->size != found.size || version->written_ns != found.written_ns) return false;
  struct stat status {};
  return std::none_of(found.shadowing.begin(), found.shadowing.end(),
                      [&](const std::string& path) { return ::stat(path.c_str(), &status) == 0; });
}

std::optional<Reply> StaticFiles::find(std::string_view path, const HttpRequest& request) const {
  if (!servable_address(path)) return std::nullopt;
  std::shared_ptr<const Found> found;
  {
    std::lock_guard lock(mutex_);
    if (auto known = found_.find(std::string(path)); known != found_.end()) found = known->second;
  }
  if (!found || !still_same(*found)) {
    found = resolve(fs::path(std::string(path)).relative_path());
    std::lock_guard lock(mutex_);
    if (!found) {
      found_.erase(std::string(path));
      return std::nullopt;
    }
    if (found_.size() >= most_remembered) found_.clear();
    found_.insert_or_assign(std::string(path), found);
  }
  return file_reply(*found->head, found->file, request);
}

}  // namespace lanteva::server
