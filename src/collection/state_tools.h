// The two tools whose results the collection's state keeps: content links
// made absolute (which tells whether pictures are to be fetched) and the
// pictures saved to the site.
#pragma once

#include "collection/collection_state.h"
#include "platform/host/server_utility.h"

#include <string>
#include <string_view>

namespace lanteva::collection {

// FormatContentUrl: the content's links made absolute against url, with the
// item's own picture extensions when it has any, else the download's.
// Sets pictures_found when a link named such a file.
std::string format_item_content_url(CollectionState& state, std::string_view content, std::string_view url);

// RemoteToLocal: the pictures of html saved under folder within the
// download's limits, their names appended to saved_files (emptied when html
// names none).
std::string localise_pictures(const host::ServerUtility& server, CollectionState& state, std::string_view html,
                              std::string_view folder);

}  // namespace lanteva::collection
