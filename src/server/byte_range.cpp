/*
 * Turns a Range header value and a content size into a first and last byte, both inclusive. What
 * it can't parse gives a default RangeAsked, while a well-formed range with no byte inside the
 * content gives unsatisfiable.
 */
#include "server/byte_range.h"

#include "server/header_parameters.h"

#include <algorithm>
#include <optional>

namespace lanteva::server {

namespace {

// Digits only, and few enough not to overflow.
std::optional<std::uint64_t> offset_of(std::string_view digits) {
  // Eighteen digits stay below 10^18, which fits 64 bits.
  if (digits.empty() || digits.size() > 18) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value;
}

}  // namespace

RangeAsked requested_range(std::string_view range, std::uint64_t size) {
  constexpr std::string_view unit = "bytes=";
  range = trim_blanks(range);
  if (!starts_with_nocase(range, unit)) return {};
  std::string_view bounds = trim_blanks(range.substr(unit.size()));
  auto dash = bounds.find('-');
  if (dash == std::string_view::npos || bounds.find(',') != std::string_view::npos) return {};
  auto first = bounds.substr(0, dash), last = bounds.substr(dash + 1);

  if (first.empty()) {  // the last n bytes
    auto count = offset_of(last);
    if (!count) return {};
    if (*count == 0 || size == 0) return {RangeAsked::unsatisfiable};
    // Of 1000 bytes, "-200" gives 800 to 999; a count of 1000 or more gives everything.
    return {RangeAsked::part, *count < size ? size - *count : 0, size - 1};
  }
  auto from = offset_of(first);
  if (!from) return {};
  std::optional<std::uint64_t> to;
  if (!last.empty()) {
    to = offset_of(last);
    if (!to || *to < *from) return {};
  }
  // Also catches size 0, so size - 1 below cannot wrap. With size 1000, "900-2000" is cut to 900
  // to 999.
  if (*from >= size) return {RangeAsked::unsatisfiable};
  return {RangeAsked::part, *from, to ? std::min(*to, size - 1) : size - 1};
}

}  // namespace lanteva::server
