/*
 * Confines paths to a root folder, makes folders and deletes files inside it, and writes new
 * files. create_folders_within and delete_file_within both rely on within, which resolves links
 * before lies_in compares the paths. create_exclusive checks no root: it takes the path as given,
 * so confining it is up to the caller.
 */
#include "platform/files/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace lanteva::files {

namespace fs = std::filesystem;

namespace {

// Compares whole components, so "/site" holds "/site/a" but not "/site-old/a", which a plain
// prefix test would accept. Both paths must already be resolved.
bool lies_in(const fs::path& root, const fs::path& path) {
  auto r = root.begin();
  auto p = path.begin();
  for (; r != root.end(); ++r, ++p) {
    if (r->empty()) continue;  // the empty last element of "dir/"
    if (p == path.end() || *p != *r) return false;
  }
  return true;
}

}  // namespace

std::optional<fs::path> within(const fs::path& root, const fs::path& path) {
  std::error_code error;
  const fs::path resolved_root = fs::weakly_canonical(root, error);
  if (error) return std::nullopt;
  // A relative path is taken from the process's working directory, not from root.
  const fs::path resolved = fs::weakly_canonical(fs::absolute(path, error), error);
  if (error) return std::nullopt;
  if (!lies_in(resolved_root, resolved)) return std::nullopt;
  return resolved;
}

bool create_folders_within(const fs::path& root, const fs::path& folder) {
  const auto target = within(root, folder);
  if (!target) return false;
  const fs::path resolved_root = fs::weakly_canonical(root);
  fs::path current = resolved_root;
  // For root "/site" and target "/site/a/b" the parts are "a" and "b". When the target is root
  // itself the only part is ".", and nothing is made. A failure part way leaves the levels already
  // made.
  for (const fs::path& part : target->lexically_relative(resolved_root)) {
    if (part.empty() || part == ".") continue;
    current /= part;
    std::error_code error;
    if (fs::is_directory(current, error)) continue;
    // Checked again level by level: a link planted in between must not
    // lead the next creation outside.
    if (!within(root, current)) return false;
    // Another request may make the same folder at the same moment.
    if (!fs::create_directory(current, error) && !fs::is_directory(current, error)) return false;
  }
  return true;
}

bool delete_file_within(const fs::path& root, const fs::path& file) {
  // The link itself is what gets deleted, so only its folder is resolved.
  const auto folder = within(root, fs::absolute(file).parent_path());
  if (!folder) return false;
  const fs::path target = *folder / fs::path(file).filename();
  std::error_code error;
  // symlink_status does not follow links, so a link to a folder can be deleted while a real folder
  // is refused; fs::remove would delete an empty one.
  if (fs::is_directory(fs::symlink_status(target, error))) return false;
  return fs::remove(target, error);
}

CreateResult create_exclusive(const fs::path& file, std::string_view bytes) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return errno == EEXIST ? CreateResult::exists : CreateResult::failed;
  std::size_t written = 0;
  while (written < bytes.size()) {
    // write may take fewer bytes than asked, so the loop goes on from what was written, and
    // repeats a call interrupted by a signal.
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  // close can report a late write error, so it counts as a failed write too.
  const bool closed = ::close(fd) == 0;
  if (written != bytes.size() || !closed) {
    std::error_code ignored;
    fs::remove(file, ignored);
    return CreateResult::failed;
  }
  return CreateResult::created;
}

}  // namespace lanteva::files
