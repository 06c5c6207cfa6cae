#include "frame/ids.h"

#include "platform/variant.h"
#include "platform/vb_text.h"

#include <charconv>
#include <cmath>

namespace lanteva::frame {

std::optional<std::int32_t> parse_id(std::string_view text) {
  if (!is_digits(text)) return std::nullopt;
  std::int32_t key = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), key);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return key;
}

template <std::same_as<Variant> Key>
std::optional<std::int32_t> parse_id(const Key& key) {
  if (key.is_empty() || key.is_null() || !IsNumeric(key)) return std::nullopt;
  const std::optional<double> number = TryCDbl(key);
  // A fraction names no row: the key is compared as a number, not rounded.
  if (!number || *number != std::floor(*number)) return std::nullopt;
  if (*number < INT32_MIN || *number > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(*number);
}
template std::optional<std::int32_t> parse_id<Variant>(const Variant& key);

std::optional<std::vector<std::int32_t>> parse_ticked_ids(std::string_view text) {
  std::vector<std::int32_t> ids;
  if (Trim(text).empty()) return ids;
  for (const std::optional<std::int32_t>& piece : ticked_pieces(text)) {
    if (!piece) return std::nullopt;
    ids.push_back(*piece);
  }
  return ids;
}

std::vector<std::optional<std::int32_t>> ticked_pieces(std::string_view text) {
  // Split gives no piece for "": it is one, as a box sent with no value.
  if (text.empty()) return {std::nullopt};
  std::vector<std::optional<std::int32_t>> pieces;
  for (const std::string& piece : Split(text, ",")) pieces.push_back(parse_id(Trim(piece)));
  return pieces;
}

}  // namespace lanteva::frame
