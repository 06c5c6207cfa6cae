// The server object of a page: paths under the site folder, object
// creation by class name, escaping.
#pragma once

#include "platform/http_client/http_client.h"
#include "platform/variant.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace lanteva::host {

// What CreateObject gives: an object standing for one of the known class
// names, until the platform layer behind that name takes its place.
class CreatedObject : public Object {
 public:
  explicit CreatedObject(std::string class_name) : class_name_(std::move(class_name)) {}
  const std::string& class_name() const { return class_name_; }

 private:
  std::string class_name_;
};

class ServerUtility : public Object {
 public:
  // site_root: the folder the site's addresses map to; page_address: the
  // address of the current page (relative paths start from its folder).
  ServerUtility(std::filesystem::path site_root, std::string page_address);

  // A site address to a file path under the site folder. A path that would
  // leave the site folder raises VbError.
  std::filesystem::path MapPath(std::string_view address) const;
  // Objects of the class names the pages probe ("Scripting.FileSystemObject",
  // "adodb.recordset", "ADODB.Stream", "MSXML2.XMLHTTP"; case ignored).
  // Unknown names raise VbError. Tests can refuse every creation.
  Variant CreateObject(std::string_view class_name) const;
  void refuse_object_creation(bool refuse) { refuse_creation_ = refuse; }
  // & < > " and ' as character references.
  static std::string HTMLEncode(std::string_view text);
  // GBK percent-encoding with "+" for a blank.
  static std::string URLEncode(std::string_view text);

  long ScriptTimeout = 90;  // seconds
  const std::filesystem::path& site_root() const { return site_root_; }
  // The collection run's folder, which every server process of the site
  // must see; empty: the current page's own folder.
  std::filesystem::path run_folder;
  // A file of the run's folder by its plain name; a name with a folder in
  // it, or that would leave the folder, raises VbError.
  std::filesystem::path run_file(std::string_view file_name) const;
  // How the site's pages may fetch remote addresses; the host sets it from
  // its configuration.
  http_client::FetchPolicy fetch_policy;

 private:
  std::filesystem::path site_root_;
  std::string page_address_;
  bool refuse_creation_ = false;
};

}  // namespace lanteva::host
