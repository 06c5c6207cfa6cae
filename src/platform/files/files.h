// File operations confined to one folder (the site folder): a path is
// resolved with its symbolic links and must stay inside, so neither ".."
// nor a link can reach the rest of the disk.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace lanteva::files {

// The path made absolute and resolved as far as it exists, when it lies in
// `root` (root itself included); nullopt when it would leave it.
std::optional<std::filesystem::path> within(const std::filesystem::path& root, const std::filesystem::path& path);

// Creates every missing folder of `folder`, one level at a time, each
// checked to lie in `root`. False when the folder is outside root or could
// not be made.
bool create_folders_within(const std::filesystem::path& root, const std::filesystem::path& folder);

// Deletes one file (never a folder) inside root. False when there was none
// to delete, it lies outside root, or the deletion failed.
bool delete_file_within(const std::filesystem::path& root, const std::filesystem::path& file);

enum class CreateResult { created, exists, failed };

// Writes `bytes` to a file that must not exist yet (O_EXCL): two writers
// can never overwrite each other. A failed write leaves no file behind.
CreateResult create_exclusive(const std::filesystem::path& file, std::string_view bytes);

}  // namespace lanteva::files
