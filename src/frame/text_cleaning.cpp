// html and newstr, the two text helpers of the host pages.
#include "frame/text_cleaning.h"

#include "frame/setup.h"
#include "platform/vb_text.h"

#include <array>

namespace lanteva::frame {

namespace {

struct Replacement {
  std::string_view find;
  std::string_view with;
  bool any_case;
};

using namespace std::string_view_literals;

// The order matters: the exact-case forms of script/object/applet before the
// any-case form, "execute" before "exec", "nchar" before "char", and "<br>"
// after the angle brackets. The references of "execute" and "exec" have no
// closing ";" and are kept so.
constexpr std::array<Replacement, 43> replacements = {{
    {"\0"sv, ""sv, false},
    {"\""sv, "&quot;"sv, false},
    {"<"sv, "&lt;"sv, false},
    {">"sv, "&gt;"sv, false},
    {"script"sv, "&#115;cript"sv, false},
    {"SCRIPT"sv, "&#083;CRIPT"sv, false},
    {"Script"sv, "&#083;cript"sv, false},
    {"script"sv, "&#083;cript"sv, true},
    {"object"sv, "&#111;bject"sv, false},
    {"OBJECT"sv, "&#079;BJECT"sv, false},
    {"Object"sv, "&#079;bject"sv, false},
    {"object"sv, "&#079;bject"sv, true},
    {"applet"sv, "&#097;pplet"sv, false},
    {"APPLET"sv, "&#065;PPLET"sv, false},
    {"Applet"sv, "&#065;pplet"sv, false},
    {"applet"sv, "&#065;pplet"sv, true},
    {"["sv, "&#091;"sv, false},
    {"]"sv, "&#093;"sv, false},
    {"="sv, "&#061;"sv, false},
    {"'"sv, "''"sv, false},
    {"select"sv, "sel&#101;ct"sv, true},
    {"execute"sv, "&#101xecute"sv, true},
    {"exec"sv, "&#101xec"sv, true},
    {"join"sv, "jo&#105;n"sv, true},
    {"union"sv, "un&#105;on"sv, true},
    {"where"sv, "wh&#101;re"sv, true},
    {"insert"sv, "ins&#101;rt"sv, true},
    {"delete"sv, "del&#101;te"sv, true},
    {"update"sv, "up&#100;ate"sv, true},
    {"like"sv, "lik&#101;"sv, true},
    {"drop"sv, "dro&#112;"sv, true},
    {"create"sv, "cr&#101;ate"sv, true},
    {"rename"sv, "ren&#097;me"sv, true},
    {"count"sv, "co&#117;nt"sv, true},
    {"chr"sv, "c&#104;r"sv, true},
    {"mid"sv, "m&#105;d"sv, true},
    {"truncate"sv, "trunc&#097;te"sv, true},
    {"nchar"sv, "nch&#097;r"sv, true},
    {"char"sv, "ch&#097;r"sv, true},
    {"alter"sv, "alt&#101;r"sv, true},
    {"cast"sv, "ca&#115;t"sv, true},
    {"exists"sv, "e&#120;ists"sv, true},
    {"\r"sv, "<br>"sv, false},
}};

}  // namespace

std::string clean_html(std::string_view text) {
  std::string cleaned(text);
  for (const Replacement& step : replacements) {
    cleaned = step.any_case ? ReplaceText(cleaned, step.find, step.with) : Replace(cleaned, step.find, step.with);
  }
  return cleaned;
}

}  // namespace lanteva::frame

namespace lanteva {

// Null stays as it is and gives ""; anything else is cleaned as its text,
// and the caller's variable receives the cleaned text.
Variant setup::html(Variant& Str) {
  if (Str.is_null()) return Variant("");
  Str = Variant(frame::clean_html(text_of(Str)));
  return Str;
}

// The separator after every l characters, none at the end. The chunks run one
// past the rounded quotient so no character is lost; the extra separators
// this leaves at the end go again with any the text ended with.
Variant setup::newstr(Variant& Str, Variant& l, Variant& np) {
  if (Str.is_null()) return Str;
  const std::string text = text_of(Str);
  const std::size_t length = Len(text);
  if (length == 0) return Variant();
  const std::int32_t chunk = CLng(l);
  const std::string separator = text_of(np);
  if (chunk < 1 || separator.empty()) {
    throw VbError("Invalid procedure call or argument: newstr needs a chunk length of at least 1 and a "
                  "non-empty separator");
  }
  if (length <= static_cast<std::size_t>(chunk)) return Str;

  const auto chunks = static_cast<std::size_t>(round_half_even(static_cast<double>(length) / chunk));
  std::string out;
  for (std::size_t i = 0; i <= chunks; ++i) {
    out += Mid(text, 1 + i * chunk, chunk);
    out += separator;
  }
  while (out.ends_with(separator)) out.erase(out.size() - separator.size());
  return Variant(std::move(out));
}

}  // namespace lanteva
