// The site's files as they are: the site folder first, then the assets
// folder of the site's own client files. Only plain files inside a root,
// and never the kinds of file that hold data (the database, the collection
// run's lists) or hidden files.
#pragma once

#include "server/http_exchange.h"

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace lanteva::server {

class StaticFiles {
 public:
  explicit StaticFiles(std::vector<std::filesystem::path> roots);

  // The file's reply for a decoded address, or nothing: the caller answers 404.
  std::optional<FileReply> find(std::string_view path) const;

 private:
  std::vector<std::filesystem::path> roots_;
};

}  // namespace lanteva::server
