#include "frame/html.h"

#include "platform/gbk.h"
#include "platform/host/server_utility.h"

#include <algorithm>
#include <array>

namespace lanteva::frame {
namespace {

// & < > " and ' as character references; safe in text and in quoted
// attribute values.
std::string html_escape(std::string_view text) { return host::ServerUtility::HTMLEncode(text); }

// A byte at a time against a table: find_first_of searches the five
// characters once for every byte of the value.
bool needs_escaping(std::string_view text) {
  static constexpr auto escaped = [] {
    std::array<bool, 256> table{};
    for (const unsigned char c : std::string_view("&<>\"'")) table[c] = true;
    return table;
  }();
  return std::any_of(text.begin(), text.end(), [](char c) { return escaped[static_cast<unsigned char>(c)]; });
}

}  // namespace

std::string Link::url() const {
  std::string out = address;
  // "page.asp?" and "page.asp?a=1&" already end where the next key goes.
  const bool open_end = !address.empty() && (address.back() == '?' || address.back() == '&');
  char separator = address.find('?') == std::string::npos ? '?' : '&';
  bool first = true;
  for (const auto& [name, value] : keys) {
    if (!(first && open_end)) out += separator;
    first = false;
    out += name;
    out += '=';
    out += percent_encode_gbk(value);
    separator = '&';
  }
  return out;
}

std::string href_of(const Link& link) { return html_escape(link.url()); }

void Html::put(std::string_view bytes) {
  if (response_ != nullptr) {
    response_->Write(bytes);
  } else {
    built_ += bytes;
  }
}

Html& Html::raw(std::string_view markup) {
  put(markup);
  return *this;
}

Html& Html::raw(const EncodedText& markup) {
  if (response_ != nullptr) {
    response_->Write(markup);
  } else {
    built_ += markup.utf8();
  }
  return *this;
}

Html& Html::text(std::string_view value) {
  // Most values need no escaping: written as they are, without a copy.
  if (!needs_escaping(value)) {
    put(value);
  } else {
    put(html_escape(value));
  }
  return *this;
}

Html& Html::text(const Variant& value) {
  if (value.is_string()) return text(std::string_view(value.as_string()));
  return text(std::string_view(text_of(value)));
}

Html& Html::href(const Link& link) { return text(link.url()); }

Html& Html::text_field(std::string_view attributes, const FieldText& value, std::string_view tail) {
  raw("<input ").raw(attributes).raw(" value=\"").text(value.view()).raw("\"").raw(tail);
  return raw(">");
}

Html& Html::hidden_field(std::string_view name, const FieldText& value) {
  raw("<input type=\"hidden\" name=\"").raw(name).raw("\" value=\"").text(value.view());
  return raw("\">");
}

Html& Html::check_box(std::string_view attributes, const FieldText& value, bool ticked) {
  raw("<input ").raw(attributes).raw(" value=\"").text(value.view()).raw("\"");
  return raw(ticked ? " checked>" : ">");
}

Html& Html::option(const FieldText& value, const FieldText& label, bool chosen) {
  raw("<option value=\"").text(value.view()).raw(chosen ? "\" selected>" : "\">");
  return text(label.view()).raw("</option>");
}

Html& Html::text_area(std::string_view attributes, const FieldText& text) {
  return text_area_markup(attributes, html_escape(text.view()));
}

Html& Html::text_area_markup(std::string_view attributes, std::string_view cleaned) {
  return raw("<textarea ").raw(attributes).raw(">\r\n").raw(cleaned).raw("</textarea>");
}

}  // namespace lanteva::frame
