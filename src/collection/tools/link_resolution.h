// Links cut from a source page made absolute, as a browser resolves them
// against the page's address (RFC 3986).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lanteva::collection {

// `reference` resolved against the absolute address `base`. A reference
// with a scheme ("http:", "javascript:", "mailto:") and a "#" anchor come
// back as they are; "" when base is not an absolute address.
std::string resolve_reference(std::string_view base, std::string_view reference);

// A link as cut from a list page, possibly still inside its tag
// ("<a href=show.htm target=_blank>"), resolved against the page address.
// "" when the link or the address is unusable.
std::string format_remote_url(std::string_view page_address, std::string_view link);

struct RewrittenContent {
  std::string content;
  bool has_file_links = false;
};
// Every src= and href= value naming a file of one of the extensions made
// absolute against the page address. Whole values are rewritten, in one
// pass, so neither a longer link holding the same text nor an already
// rewritten one is touched.
RewrittenContent format_content_url(std::string_view content, std::string_view page_address,
                                    const std::vector<std::string>& extensions);

// A typed address cleaned and given "http://" when it names no scheme.
std::string format_url(std::string_view typed);

}  // namespace lanteva::collection
