/*
 * Turns site paths into disk paths and hands folder creation and file deletion to files together
 * with the site root as the boundary. The checks and created_path_ex share mapped_folder, whose ""
 * means refused; delete_files takes a path that is already mapped.
 */
#include "collection/tools/server_paths.h"

#include "platform/files/files.h"
#include "platform/vb_text.h"

namespace lanteva::collection {

namespace {

// The folder's path in the site, or "" when it is refused.
std::string mapped_folder(const host::ServerUtility& server, std::string_view folder) {
  std::string path = Replace(Replace(Trim(folder), "//", "/"), "\\\\", "\\");
  // A blank folder stands for the page's own folder.
  if (path.empty()) path = ".";
  path = Replace(Trim(path), "\\", "/");
  try {
    const auto mapped = server.MapPath(path);
    // The mapped result is tested rather than the text, since ".." takes effect only in mapping.
    if (!files::within(server.site_root(), mapped)) return "";
    std::string text = mapped.string();
    if (text.empty() || text.back() != '/') text += '/';
    return text;
  } catch (const VbError&) {
    return "";
  }
}

}  // namespace

std::string check_map_path(const host::ServerUtility& server, std::string_view folder) {
  const std::string mapped = mapped_folder(server, folder);
  return mapped.empty() ? "/" : mapped;
}

std::string chk_map_path(const host::ServerUtility& server, std::string_view file) {
  const std::string mapped = mapped_folder(server, file);
  // Cuts the "/" that mapped_folder puts on every accepted path, so ".../a.gif/" becomes
  // ".../a.gif".
  return mapped.empty() ? "" : mapped.substr(0, mapped.size() - 1);
}

std::string check_path(std::string_view path) {
  std::string trimmed = Trim(path);
  if (!trimmed.empty() && trimmed.back() != '/') trimmed += '/';
  return trimmed;
}

void created_path_ex(const host::ServerUtility& server, std::string_view folder) {
  const std::string mapped = mapped_folder(server, Replace(Replace(folder, "\\", "/"), "//", "/"));
  if (!mapped.empty()) files::create_folders_within(server.site_root(), mapped);
}

void delete_files(const host::ServerUtility& server, std::string_view file_path) {
  if (file_path.empty()) return;
  files::delete_file_within(server.site_root(), std::string(file_path));
}

}  // namespace lanteva::collection
