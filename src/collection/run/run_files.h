// The files a collection run keeps between its requests: the run's item
// list and one list of article addresses per item. They must be seen by
// every server process of the site, so they live on disk, in one folder.
#pragma once

#include "platform/host/server_utility.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace lanteva::collection {

inline constexpr std::string_view run_item_list_file = "itemid.dat";
// "tmpNewslist" + the item id + ".dat".
std::string article_list_file(std::int32_t item_id);

// The run's folder: the setting run-folder, which every server process of
// the site must see, or by default the collection page's own folder, which
// the static file server never serves (".dat"). The one place that decides it.
std::filesystem::path run_file_path(const host::ServerUtility& server, std::string_view file_name);

// The file's text (stored as GB2312); nothing when there is no such file.
std::optional<std::string> read_run_file(const std::filesystem::path& file);
// Written whole: to a fresh name beside it, then renamed over it, so a
// reader never sees half a list, even when the server stops mid-write.
// False when it could not be written.
bool write_run_file(const std::filesystem::path& file, std::string_view text);
void delete_run_file(const std::filesystem::path& file);

}  // namespace lanteva::collection
