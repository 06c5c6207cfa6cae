#include "frame/ids.h"

#include "platform/variant.h"
#include "platform/vb_text.h"

#include <charconv>

namespace lanteva::frame {

std::optional<std::int32_t> parse_id(std::string_view text) {
  if (!is_digits(text)) return std::nullopt;
  std::int32_t key = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), key);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return key;
}

std::optional<std::vector<std::int32_t>> parse_ticked_ids(std::string_view text) {
  std::vector<std::int32_t> ids;
  if (Trim(text).empty()) return ids;
  for (const std::string& piece : Split(text, ",")) {
    const auto id = parse_id(Trim(piece));
    if (!id) return std::nullopt;
    ids.push_back(*id);
  }
  return ids;
}

}  // namespace lanteva::frame
