// The one way text reaches a page: everything written with text() or
// href() is escaped, and markup goes in only through raw(), where the code
// spells it out. A writer over a Response writes into it; one made with no
// argument builds a fragment (str()).
//
//   frame::Html out(page.response);
//   out.raw("<td><a href=\"").href({"zcls.asp", {{"action", "rz"}, {"j_id", id}}}).raw("\">");
//   out.text(row["j_name"]).raw("</a></td>");
//
// Form controls go through their own writers: the page states a control's
// attributes byte for byte as it writes them (names, order, sizes,
// classes), and the writer adds the value, escaped, so a stored value
// comes back unchanged when the form is sent as it stands.
//
//   out.text_field("name=\"title\" type=\"text\" size=\"55\"", row["title"]);
//   out.text_area("name=\"content\" cols=\"60\" rows=\"8\"", row["content"]);
#pragma once

#include "platform/host/response.h"
#include "platform/variant.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lanteva::frame {

// A link's address as written in the code: "zcls.asp", "?" or "". A
// literal is kept as its pointer, not copied: a list page makes a few links
// a row, and most addresses are longer than a string holds without
// allocating.
class LinkAddress {
 public:
  LinkAddress() = default;
  LinkAddress(const char* literal) : literal_(literal) {}
  LinkAddress(std::string text) : text_(std::move(text)) {}
  LinkAddress(std::string_view text) : text_(text) {}

  std::string_view view() const { return literal_ != nullptr ? std::string_view(literal_) : std::string_view(text_); }

 private:
  const char* literal_ = nullptr;
  std::string text_;
};

// A page address with its keys, e.g. {"admin_ctiy.asp", {{"sheng", "上海"}}}.
struct Link {
  LinkAddress address;
  std::vector<std::pair<std::string, std::string>> keys{};

  // "address?k=v&k2=v2" with the values percent-encoded in GBK (names are
  // the code's own); not yet HTML-escaped.
  std::string url() const;
};

// The value of a form control: text as it is, or a stored value's text.
class FieldText {
 public:
  FieldText(std::string_view text) : text_(text) {}
  FieldText(const char* text) : text_(text) {}
  FieldText(const std::string& text) : text_(text) {}
  FieldText(const Variant& value) : text_(text_of(value)) {}

  std::string_view view() const { return text_; }

 private:
  std::string text_;
};

class Html {
 public:
  Html() = default;
  explicit Html(host::Response& response) : response_(&response) {}

  Html& raw(std::string_view markup) {
    put(markup);
    return *this;
  }
  // Markup whose GBK bytes are made once (platform/gbk.h).
  Html& raw(const EncodedText& markup) { return raw(markup.view()); }
  Html& raw(EncodedView markup);
  // Escaped for text and for quoted attribute values.
  Html& text(std::string_view value);
  Html& text(const Variant& value);
  Html& text(const char* value) { return text(std::string_view(value)); }
  Html& text(const std::string& value) { return text(std::string_view(value)); }
  // A link's address, escaped for a quoted attribute value.
  Html& href(const Link& link);

  // <input ATTRIBUTES value="VALUE"TAIL>, TAIL being the attributes that
  // follow the value on this page, each with its leading blank.
  Html& text_field(std::string_view attributes, const FieldText& value, std::string_view tail = {});
  // <input type="hidden" name="NAME" value="VALUE">
  Html& hidden_field(std::string_view name, const FieldText& value);
  // <input ATTRIBUTES value="VALUE"> with " checked" before the ">" when ticked.
  Html& check_box(std::string_view attributes, const FieldText& value, bool ticked);
  // <option value="VALUE">LABEL</option>, with " selected" after the value
  // for the chosen one.
  Html& option(const FieldText& value, const FieldText& label, bool chosen);
  // <textarea ATTRIBUTES>, a line break, TEXT escaped, </textarea>. The
  // browser drops one line break after the opening tag, so a text that
  // begins with one still posts back whole.
  Html& text_area(std::string_view attributes, const FieldText& text);
  // The same for markup that the code has cleaned already (frame::clean_html
  // leaves no "<" of the text, so it cannot close the area): written as it is.
  Html& text_area_markup(std::string_view attributes, std::string_view cleaned);

  // The fragment built so far (empty for a writer over a Response).
  const std::string& str() const { return built_; }

 private:
  // Inline, so that a literal's copy is a few moves: a list page writes
  // thousands of pieces.
  void put(std::string_view bytes) {
    if (response_ != nullptr) {
      response_->Write(bytes);
    } else {
      built_ += bytes;
    }
  }

  host::Response* response_ = nullptr;
  std::string built_;
};

// The address of a link as it stands in an attribute value.
std::string href_of(const Link& link);

}  // namespace lanteva::frame
