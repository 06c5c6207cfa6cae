/*
 * Joins the stateless link and picture tools to the collection's state: settings are read from it,
 * the tools do the work, and their findings are written back for later steps.
 */
#include "collection/state_tools.h"

#include "collection/tools/allowed_extensions.h"
#include "collection/tools/link_resolution.h"
#include "collection/tools/remote_pictures.h"

#include <algorithm>

namespace lanteva::collection {

std::string format_item_content_url(CollectionState& state, std::string_view content, std::string_view url) {
  auto extensions = extension_tokens(text_of(state.item.AllowPicExt));
  // The fallback also applies when the item's list has text but no valid token in it.
  if (extensions.empty()) extensions = extension_tokens(text_of(state.file_extensions));
  auto rewritten = format_content_url(content, url, extensions);
  if (rewritten.has_file_links) state.pictures_found = true;
  return std::move(rewritten.content);
}

std::string localise_pictures(const host::ServerUtility& server, CollectionState& state, std::string_view html,
                              std::string_view folder) {
  // A negative size limit becomes 0, since the conversion to an unsigned size needs a value that
  // is not negative.
  const PictureLimits limits{static_cast<std::size_t>(std::max(0.0, CDbl(state.max_file_size))),
                             extension_tokens(text_of(state.file_extensions))};
  auto localised = remote_to_local(server, html, folder, limits);
  state.saved_files = localised.found_addresses ? text_of(state.saved_files) + localised.saved : std::string();
  return std::move(localised.content);
}

}  // namespace lanteva::collection
