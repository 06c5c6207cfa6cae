// The site's files as they are: the site folder first, then the assets
// folder of the site's own client files. Only plain files inside a root of
// the kinds a site serves (stylesheets, scripts, pictures, fonts, plain
// pages), never hidden files, the kinds of file that hold data (the
// database, the collection run's lists), nor what lies in a withheld path.
#pragma once

#include "server/file_reply.h"
#include "server/http_exchange.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <string_view>
#include <vector>

namespace lanteva::server {

class StaticFiles {
 public:
  // withheld: files (a database, with its journals) and folders never
  // served, whatever their names.
  StaticFiles(std::vector<std::filesystem::path> roots, const std::vector<std::filesystem::path>& withheld);

  // The file's reply to the request for a decoded address, or nothing: the
  // caller answers 404.
  std::optional<Reply> find(std::string_view path, const HttpRequest& request) const;

 private:
  // Where an address was found, and the file as it was then with its
  // heads: a later request costs one look at the file instead of resolving
  // it and making its heads again.
  struct Found {
    std::vector<std::string> shadowing;  // where a root searched before would hold it
    std::filesystem::path file;  // canonical, inside the root
    std::int64_t written_ns;  // as stat(2) tells it, to check it with one call
    std::uintmax_t size;
    std::shared_ptr<const FileHead> head;
  };
  static constexpr std::size_t most_remembered = 4096;

  std::shared_ptr<const Found> resolve(const std::filesystem::path& relative) const;
  static bool still_same(const Found& found);
  bool is_withheld(const std::filesystem::path& file) const;

  std::vector<std::filesystem::path> roots_;
  std::vector<std::string> withheld_;  // canonical
  mutable std::mutex mutex_;
  mutable std::unordered_map<std::string, std::shared_ptr<const Found>> found_;
};

}  // namespace lanteva::server
