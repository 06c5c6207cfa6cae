#include "platform/host/server_utility.h"

#include "platform/gbk.h"
#include "platform/host/key_compare.h"

#include <array>
#include <vector>

namespace lanteva::host {

namespace {

constexpr std::array<std::string_view, 4> known_classes = {
    "Scripting.FileSystemObject", "ADODB.Recordset", "ADODB.Stream", "MSXML2.XMLHTTP"};

// The folder part of a page address: "/vemo/a/b.asp" gives "/vemo/a/".
std::string folder_of(std::string_view page_address) {
  auto slash = page_address.rfind('/');
  return slash == std::string_view::npos ? "/" : std::string(page_address.substr(0, slash + 1));
}

}  // namespace

ServerUtility::ServerUtility(std::filesystem::path site_root, std::string page_address)
    : site_root_(std::move(site_root)), page_address_(std::move(page_address)) {}

std::filesystem::path ServerUtility::MapPath(std::string_view address) const {
  std::string path(address);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  if (path.find(':') != std::string::npos) {
    throw VbError("Server.MapPath: \"" + std::string(address) + "\" is not a site path (it holds a colon)");
  }
  // With the page "/vemo/a/b.asp", "../c.txt" becomes "/vemo/a/../c.txt" and ends as vemo/c.txt
  // under the root; an empty address gives the page's own folder.
  if (path.empty() || path.front() != '/') path = folder_of(page_address_) + path;

  std::vector<std::string> segments;
  std::size_t start = 0;
  // The bound includes path.size(): a trailing slash yields one last empty segment, which is
  // skipped, and start then passes the end.
  while (start <= path.size()) {
    auto end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string segment = path.substr(start, end - start);
    start = end + 1;
    if (segment.empty() || segment == ".") continue;
    if (segment == "..") {
      // Checked at each step, so "/a/../../b" is refused even though later segments go down again.
      if (segments.empty()) {
        throw VbError("Server.MapPath: \"" + std::string(address) + "\" leads outside the site folder");
      }
      segments.pop_back();
      continue;
    }
    segments.push_back(std::move(segment));
  }

  std::filesystem::path mapped = site_root_;
  // No segment holds a slash, so each one is appended; an absolute path here would replace the
  // root.
  for (const auto& segment : segments) mapped /= segment;
  return mapped;
}

std::filesystem::path ServerUtility::run_file(std::string_view file_name) const {
  // A name starting with a slash would replace run_folder in the join below, and ".." would climb
  // out of it.
  if (file_name.empty() || file_name == "." || file_name == ".." ||
      file_name.find_first_of("/\\:") != std::string_view::npos) {
    throw VbError("\"" + std::string(file_name) + "\" is not a plain file name of the collection run");
  }
  if (run_folder.empty()) return MapPath(file_name);
  return run_folder / std::string(file_name);
}

Variant ServerUtility::CreateObject(std::string_view class_name) const {
  if (refuse_creation_) {
    throw VbError("Server.CreateObject(\"" + std::string(class_name) + "\") failed: object creation is refused");
  }
  for (auto known : known_classes) {
    if (same_key(known, class_name)) {
      // The object carries the table's spelling: "adodb.recordset" gives "ADODB.Recordset".
      return Variant(std::static_pointer_cast<Object>(std::make_shared<CreatedObject>(std::string(known))));
    }
  }
  throw VbError("Server.CreateObject: invalid class string \"" + std::string(class_name) + "\"");
}

std::string ServerUtility::HTMLEncode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // One pass over the input, so the "&" of an inserted reference is not escaped again.
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string ServerUtility::URLEncode(std::string_view text) { return percent_encode_gbk(text); }

}  // namespace lanteva::host
