// Paths of the collection on the server's disk. Every path is a site path
// ("/" the site root, anything else from the page's folder) with "/" as
// the separator; whatever would leave the site folder, by ".." or by a
// symbolic link, is refused.
#pragma once

#include "platform/host/server_utility.h"

#include <string>
#include <string_view>

namespace lanteva::collection {

// The folder's file path ending with "/"; "/" alone when refused.
std::string check_map_path(const host::ServerUtility& server, std::string_view folder);
// The file's path; "" when refused.
std::string chk_map_path(const host::ServerUtility& server, std::string_view file);
// The trimmed path ending with "/"; "" for a blank one.
std::string check_path(std::string_view path);
// Creates every missing folder of the site path; failures are ignored.
void created_path_ex(const host::ServerUtility& server, std::string_view folder);
// Deletes the file at a file path (as chk_map_path answers) when it lies
// in the site folder; failures are ignored.
void delete_files(const host::ServerUtility& server, std::string_view file_path);

}  // namespace lanteva::collection
