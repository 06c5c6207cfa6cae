// Remote pictures of an article saved into the site under new names, and
// the name and folder rules they follow.
#pragma once

#include "platform/host/server_utility.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lanteva::collection {

struct PictureLimits {
  std::size_t max_bytes = 0;  // 0: no limit of the item's own
  std::vector<std::string> extensions;
};

enum class SaveOutcome { saved, name_taken, failed };

// Downloads one picture to a site path that must not exist yet. Refused
// below 100 bytes, above max_bytes, or when the status is above 300.
SaveOutcome save_remote_file(const host::ServerUtility& server, std::string_view site_path, std::string_view url,
                             const PictureLimits& limits);

struct LocalisedContent {
  std::string content;
  std::string saved;  // "|" + folder tail + name per saved file
  bool found_addresses = false;
};
// Every absolute picture address of an allowed extension downloaded into
// `folder` (a site folder ending with "/"), each under a fresh name, and
// the content pointed at the copies; a picture that fails keeps its
// address.
LocalisedContent remote_to_local(const host::ServerUtility& server, std::string_view content, std::string_view folder,
                                 const PictureLimits& limits);

// Year, month, day, hour, minute, second without leading zeros, a random
// 100 to 999, "." and the extension.
std::string random_file_name(std::string_view extension);
std::string file_extension(std::string_view name);  // after the last "."
int random_hits();                                  // 100 to 999
// The dated folder of form 0 to 6 ("2009-5/", "2009_5/", "20095/",
// "2009/", "2009/5/", "2009/5/14/", "2009514/"); "" for any other form.
std::string date_path(long form);
// A size text with its unit ("12K", "1.5 MB", "3000 BYTE") in KB; 0 when
// no number is left.
double size_in_kb(std::string_view text);

}  // namespace lanteva::collection
