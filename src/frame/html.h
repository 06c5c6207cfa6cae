// The one way text reaches a page: everything written with text() or
// href() is escaped, and markup goes in only through raw(), where the code
// spells it out. A writer over a Response writes into it; one made with no
// argument builds a fragment (str()).
//
//   frame::Html out(page.response);
//   out.raw("<td><a href=\"").href({"zcls.asp", {{"action", "rz"}, {"j_id", id}}}).raw("\">");
//   out.text(row["j_name"]).raw("</a></td>");
#pragma once

#include "platform/host/response.h"
#include "platform/variant.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lanteva::frame {

// A page address with its keys, e.g. {"admin_ctiy.asp", {{"sheng", "上海"}}}.
struct Link {
  std::string address;  // as written in the code: "zcls.asp", "?" or ""
  std::vector<std::pair<std::string, std::string>> keys{};

  // "address?k=v&k2=v2" with the values percent-encoded in GBK (names are
  // the code's own); not yet HTML-escaped.
  std::string url() const;
};

class Html {
 public:
  Html() = default;
  explicit Html(host::Response& response) : response_(&response) {}

  Html& raw(std::string_view markup);
  // Markup whose GBK bytes are made once (platform/gbk.h).
  Html& raw(const EncodedText& markup);
  // Escaped for text and for quoted attribute values.
  Html& text(std::string_view value);
  Html& text(const Variant& value);
  Html& text(const char* value) { return text(std::string_view(value)); }
  Html& text(const std::string& value) { return text(std::string_view(value)); }
  // A link's address, escaped for a quoted attribute value.
  Html& href(const Link& link);

  // The fragment built so far (empty for a writer over a Response).
  const std::string& str() const { return built_; }

 private:
  void put(std::string_view bytes);

  host::Response* response_ = nullptr;
  std::string built_;
};

// The address of a link as it stands in an attribute value.
std::string href_of(const Link& link);

}  // namespace lanteva::frame
