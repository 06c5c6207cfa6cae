#include "frame/html.h"

#include "platform/gbk.h"
#include "platform/host/server_utility.h"

#include <array>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lanteva::frame {
namespace {

// & < > " and ' as character references; safe in text and in quoted
// attribute values.
std::string html_escape(std::string_view text) { return host::ServerUtility::HTMLEncode(text); }

// The characters html_escape changes, a byte at a time against a table:
// find_first_of searches the five characters once for every byte.
constexpr auto escaped_characters = [] {
  std::array<bool, 256> table{};
  for (const unsigned char c : std::string_view("&<>\"'")) table[c] = true;
  return table;
}();

// The first byte from `at` on that html_escape changes, or the end. Sixteen
// bytes are tested at once where the value is that long: a list page
// escapes every value and the pieces of every link it writes.
std::size_t next_escaped(std::string_view value, std::size_t at) {
#if defined(__SSE2__)
  // '<' and '>' differ in one bit, and so do '&' and '\''.
  const __m128i angle_bit = _mm_set1_epi8(0x02), angle = _mm_set1_epi8('>');
  const __m128i quote_bit = _mm_set1_epi8(0x01), quote = _mm_set1_epi8('\'');
  const __m128i double_quote = _mm_set1_epi8('"');
  for (; at + 16 <= value.size(); at += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(value.data() + at));
    const __m128i hits = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(_mm_or_si128(block, angle_bit), angle),
                     _mm_cmpeq_epi8(_mm_or_si128(block, quote_bit), quote)),
        _mm_cmpeq_epi8(block, double_quote));
    if (const auto found = static_cast<unsigned>(_mm_movemask_epi8(hits)); found != 0) {
      return at + static_cast<std::size_t>(std::countr_zero(found));
    }
  }
#endif
  while (at < value.size() && !escaped_characters[static_cast<unsigned char>(value[at])]) ++at;
  return at;
}

// The pieces of a link's address in order: the code's own text (the
// address, the names, the separators) and each value percent-encoded in
// GBK, which holds nothing that HTML escaping would change.
// The separators go to separator(), the question mark first if the
// address has none, then ampersands.
template <class CodeText, class Separator, class EncodedValue>
void each_piece(const Link& link, CodeText code_text, Separator separator, EncodedValue encoded_value) {
  const std::string_view address = link.address.view();
  code_text(address);
  // "page.asp?" and "page.asp?a=1&" already end where the next key goes.
  const bool open_end = !address.empty() && (address.back() == '?' || address.back() == '&');
  bool question_mark = address.find('?') == std::string_view::npos;
  bool first = true;
  for (const auto& [name, value] : link.keys) {
    if (!(first && open_end)) separator(question_mark);
    first = false;
    question_mark = false;
    code_text(name);
    code_text("=");
    encoded_value(value);
  }
}

}  // namespace

std::string Link::url() const {
  std::string out;
  const auto append = [&out](std::string_view piece) { out += piece; };
  each_piece(*this, append, [&out](bool question_mark) { out += question_mark ? '?' : '&'; },
             [&out](const std::string& value) { out += percent_encode_gbk(value); });
  return out;
}

std::string href_of(const Link& link) { return html_escape(link.url()); }

Html& Html::raw(EncodedView markup) {
  if (response_ != nullptr) {
    response_->Write(markup);
  } else {
    built_ += markup.utf8;
  }
  return *this;
}

Html& Html::text(std::string_view value) {
  // The runs between the characters to escape go as they are, without a
  // copy; most values have none.
  std::size_t run = 0;
  for (std::size_t at = next_escaped(value, 0); at < value.size(); at = next_escaped(value, run)) {
    if (at > run) put(value.substr(run, at - run));
    put(html_escape(value.substr(at, 1)));
    run = at + 1;
  }
  if (value.size() > run) put(value.substr(run));
  return *this;
}

Html& Html::text(const Variant& value) {
  if (value.is_string()) return text(std::string_view(value.as_string()));
  return text(std::string_view(text_of(value)));
}

// Written piece by piece, not built whole and escaped again: a list page
// writes a few links a row.
// The separators are spelt as they stand escaped, and a value that needs
// no percent-encoding (an id, a plain name) goes as it is, without a copy.
Html& Html::href(const Link& link) {
  std::string encoded;
  each_piece(link, [this](std::string_view piece) { text(piece); },
             [this](bool question_mark) { put(question_mark ? "?" : "&amp;"); },
             [this, &encoded](const std::string& value) { put(percent_encode_gbk(value, encoded)); });
  return *this;
}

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
