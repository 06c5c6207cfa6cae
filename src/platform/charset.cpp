/*
 * Converts bytes in a labelled character set to UTF-8 and picks such a label out of a Content-Type
 * value. decode_labelled normalises the label, finds its row in kLabels, lets a byte-order mark
 * overrule that row and otherwise hands the bytes to the row's decoder. GBK has a decoder of its
 * own; UTF-16, the remaining sets and invalid UTF-8 all go through the replacing loop of
 * decode_with_iconv. The converters behind that loop are kept per thread and reused, so no lock is
 * needed.
 */
#include "platform/charset.h"

#include "platform/gbk.h"
#include "platform/iconv_converter.h"
#include "platform/utf8_scan.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>

namespace lanteva {

namespace {

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";

// UTF-16 is kept apart from the other iconv sets because a bad spot in it must be skipped by two
// bytes, not one, to stay aligned with its code units.
enum class Decoder { utf8, gbk, utf16le, utf16be, iconv };

struct Label {
  std::string_view label;
  Decoder decoder;
  // Must be set in every Decoder::iconv row, since to_utf8_from makes a std::string key of it,
  // which a null pointer does not allow.
  const char* iconv_name;  // for Decoder::iconv
};

// The labels of the WHATWG table that Chinese and western sites send.
constexpr Label kLabels[] = {
    {"utf-8", Decoder::utf8, nullptr},          {"utf8", Decoder::utf8, nullptr},
    {"unicode-1-1-utf-8", Decoder::utf8, nullptr}, {"x-unicode20utf8", Decoder::utf8, nullptr},
    {"unicode11utf8", Decoder::utf8, nullptr},  {"unicode20utf8", Decoder::utf8, nullptr},
    // The GBK family: real "gb2312" pages hold GBK-only bytes, so all of
    // them take the browsers' GBK (GB18030) decoder.
    {"gbk", Decoder::gbk, nullptr},             {"gb2312", Decoder::gbk, nullptr},
    {"gb_2312", Decoder::gbk, nullptr},         {"gb_2312-80", Decoder::gbk, nullptr},
    {"x-gbk", Decoder::gbk, nullptr},           {"cp936", Decoder::gbk, nullptr},
    {"chinese", Decoder::gbk, nullptr},         {"csgb2312", Decoder::gbk, nullptr},
    {"csiso58gb231280", Decoder::gbk, nullptr}, {"iso-ir-58", Decoder::gbk, nullptr},
    {"gb18030", Decoder::gbk, nullptr},
    {"big5", Decoder::iconv, "BIG5-HKSCS"},     {"big5-hkscs", Decoder::iconv, "BIG5-HKSCS"},
    {"cn-big5", Decoder::iconv, "BIG5-HKSCS"},  {"csbig5", Decoder::iconv, "BIG5-HKSCS"},
    {"x-x-big5", Decoder::iconv, "BIG5-HKSCS"},
    {"utf-16", Decoder::utf16le, nullptr},      {"utf-16le", Decoder::utf16le, nullptr},
    {"unicode", Decoder::utf16le, nullptr},     {"ucs-2", Decoder::utf16le, nullptr},
    {"csunicode", Decoder::utf16le, nullptr},   {"iso-10646-ucs-2", Decoder::utf16le, nullptr},
    {"unicodefeff", Decoder::utf16le, nullptr}, {"utf-16be", Decoder::utf16be, nullptr},
    {"unicodefffe", Decoder::utf16be, nullptr},
    {"iso-8859-1", Decoder::iconv, "WINDOWS-1252"}, {"latin1", Decoder::iconv, "WINDOWS-1252"},
    {"l1", Decoder::iconv, "WINDOWS-1252"},     {"iso8859-1", Decoder::iconv, "WINDOWS-1252"},
    {"iso88591", Decoder::iconv, "WINDOWS-1252"}, {"iso_8859-1", Decoder::iconv, "WINDOWS-1252"},
    {"us-ascii", Decoder::iconv, "WINDOWS-1252"}, {"ascii", Decoder::iconv, "WINDOWS-1252"},
    {"ansi_x3.4-1968", Decoder::iconv, "WINDOWS-1252"}, {"cp1252", Decoder::iconv, "WINDOWS-1252"},
    {"windows-1252", Decoder::iconv, "WINDOWS-1252"}, {"x-cp1252", Decoder::iconv, "WINDOWS-1252"},
    {"cp819", Decoder::iconv, "WINDOWS-1252"},  {"ibm819", Decoder::iconv, "WINDOWS-1252"},
    {"csisolatin1", Decoder::iconv, "WINDOWS-1252"},
    {"euc-kr", Decoder::iconv, "CP949"},        {"ks_c_5601-1987", Decoder::iconv, "CP949"},
    {"windows-949", Decoder::iconv, "CP949"},   {"shift_jis", Decoder::iconv, "CP932"},
    {"sjis", Decoder::iconv, "CP932"},          {"ms_kanji", Decoder::iconv, "CP932"},
    {"windows-31j", Decoder::iconv, "CP932"},   {"x-sjis", Decoder::iconv, "CP932"},
    {"euc-jp", Decoder::iconv, "EUC-JP"},       {"iso-2022-jp", Decoder::iconv, "ISO-2022-JP"},
    {"windows-1251", Decoder::iconv, "WINDOWS-1251"}, {"koi8-r", Decoder::iconv, "KOI8-R"},
    {"iso-8859-2", Decoder::iconv, "ISO-8859-2"}, {"iso-8859-15", Decoder::iconv, "ISO-8859-15"},
    {"windows-1250", Decoder::iconv, "WINDOWS-1250"}, {"windows-874", Decoder::iconv, "WINDOWS-874"},
};

bool is_ascii_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Trims blanks at both ends and lowers ASCII letters only, whatever the locale: " GB2312\r\n"
// becomes "gb2312". The comparison with kLabels is exact, so labels added there must be in lower
// case.
std::string normalised(std::string_view label) {
  while (!label.empty() && is_ascii_blank(label.front())) label.remove_prefix(1);
  while (!label.empty() && is_ascii_blank(label.back())) label.remove_suffix(1);
  std::string lower(label);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  return lower;
}

IconvConverter& to_utf8_from(const char* name) {
  // One converter per source charset and thread, since an iconv descriptor carries conversion
  // state and must not be used by two threads at once. If construction throws, the slot stays
  // empty and the next call tries again.
  thread_local std::map<std::string, std::unique_ptr<IconvConverter>> converters;
  auto& slot = converters[name];
  if (!slot) slot = std::make_unique<IconvConverter>("UTF-8", name);
  return *slot;
}

// Each byte that iconv stops at becomes U+FFFD and the rest goes on; a
// multi-byte charset may then re-synchronise on the next byte.
std::string decode_with_iconv(std::string_view bytes, const char* name, std::size_t unit) {
  IconvConverter& converter = to_utf8_from(name);
  std::string out;
  // Only a starting size: a two-byte Chinese character usually takes three bytes in UTF-8, so 100
  // bytes of Big5 come to about 150.
  out.reserve(bytes.size() + bytes.size() / 2);
  for (std::size_t pos = 0; pos < bytes.size();) {
    pos += converter.convert(bytes.substr(pos), out);
    if (pos < bytes.size()) {
      out += kReplacementUtf8;
      // Skipping at least one byte keeps the loop moving even when convert takes nothing. The
      // minimum covers an odd last byte: with five bytes of UTF-16 and a stop at 4, it skips one
      // byte and pos ends at exactly 5.
      pos += std::min(unit, bytes.size() - pos);
    }
  }
  return out;
}

// substr cuts the prefix length down to what is there, so input shorter than the mark compares
// unequal instead of being read past its end.
bool starts_with_bytes(std::string_view bytes, std::string_view prefix) { return bytes.substr(0, prefix.size()) == prefix; }

// Valid text decodes to itself: iconv, which would take it through UCS-4
// and back, is asked only when some byte must be replaced.
std::string decode_utf8(std::string_view bytes) {
  // The mark has to go before the validity test: it is valid UTF-8 itself and would otherwise stay
  // at the front of the text as U+FEFF.
  if (starts_with_bytes(bytes, "\xEF\xBB\xBF")) bytes.remove_prefix(3);
  if (is_valid_utf8(bytes)) return std::string(bytes);
  return decode_with_iconv(bytes, "UTF-8", 1);
}

}  // namespace

std::optional<std::string> decode_labelled(std::string_view bytes, std::string_view label) {
  const std::string name = normalised(label);
  auto found = std::find_if(std::begin(kLabels), std::end(kLabels), [&](const Label& l) { return l.label == name; });
  // An unknown label ends here, before the bytes are looked at, so a byte-order mark does not
  // rescue it.
  if (found == std::end(kLabels)) return std::nullopt;

  // A byte-order mark outweighs the label, as in browsers.
  if (starts_with_bytes(bytes, "\xEF\xBB\xBF")) return decode_utf8(bytes);
  // The two bytes of the mark are cut off here because the converter is given a fixed byte order
  // and needs no mark to find it.
  if (starts_with_bytes(bytes, "\xFF\xFE")) return decode_with_iconv(bytes.substr(2), "UTF-16LE", 2);
  if (starts_with_bytes(bytes, "\xFE\xFF")) return decode_with_iconv(bytes.substr(2), "UTF-16BE", 2);

  switch (found->decoder) {
    case Decoder::utf8: return decode_utf8(bytes);
    case Decoder::gbk: return decode_gbk(bytes);
    case Decoder::utf16le: return decode_with_iconv(bytes, "UTF-16LE", 2);
    case Decoder::utf16be: return decode_with_iconv(bytes, "UTF-16BE", 2);
    case Decoder::iconv: return decode_with_iconv(bytes, found->iconv_name, 1);
  }
  // No enumerator gets here, as each case above returns.
  return std::nullopt;
}

std::string charset_of_content_type(std::string_view content_type) {
  // Lowering the whole value lets "Charset=" match in any case; the charset returned is therefore
  // in lower case too.
  std::string lower = normalised(content_type);
  const auto at = lower.rfind("charset=");
  if (at == std::string::npos) return "";
  // 8 is the length of "charset=".
  std::string value = lower.substr(at + 8);
  while (!value.empty() && is_ascii_blank(value.front())) value.erase(0, 1);
  if (!value.empty() && (value.front() == '"' || value.front() == '\'')) {
    const char quote = value.front();
    const auto close = value.find(quote, 1);
    // For charset="GB2312"; x=1 the closing quote is at 7, so six characters from 1 are taken:
    // gb2312. Without a closing quote everything after the opening one is returned.
    return value.substr(1, close == std::string::npos ? std::string::npos : close - 1);
  }
  // When no delimiter is found, find_first_of gives npos and the whole rest is the value.
  return value.substr(0, value.find_first_of("; \t,"));
}

}  // namespace lanteva
